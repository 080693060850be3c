/* signature_fixture.cpp - see signature_fixture.h. */
#include "signature_fixture.h"

#include <cstring>

#include "accounts.h"
#include "binding.h"
#include "kdb_admin.h"
#include "login_ids.h"
#include "plr.h"
#include "records/note_record.h"
#include "records/patient_record.h"
#include "records/signature_record.h"

namespace {

void FailOnBindingReport(const char* text) { ADD_FAILURE() << text; }

}  // namespace

void SignatureTest::SetUp() {
  PlatformSetReporter(FailOnBindingReport);
  ASSERT_EQ(KDBA_CreateDatabase(DataDir().c_str()), 0);
  ASSERT_EQ(KDB_InitDataBase(DataDir().c_str()), 1);
  s_ = KDB_StartSession(1);
  ASSERT_NE(s_, 0);
  owner_ = CreateWindowExA(0, "STATIC", "Clinical note (test owner)", WS_OVERLAPPEDWINDOW, 40, 40,
                           700, 500, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(owner_, nullptr);
  fenwirt_ = LoadLibraryA("Fenwirt.dll");
  ASSERT_NE(fenwirt_, nullptr) << "Fenwirt.dll beside the test program";
  dialog_ = reinterpret_cast<TabletSignatureDialogProc>(
      reinterpret_cast<void*>(GetProcAddress(fenwirt_, "TabletSignatureDialog")));
  ASSERT_NE(dialog_, nullptr);
}

void SignatureTest::TearDown() {
  EXPECT_EQ(driver_.Pending(), 0u) << "a dialog that was expected did not open";
  EXPECT_EQ(driver_.Unexpected(), 0) << "a dialog opened that nothing expected";
  if (fenwirt_) FreeLibrary(fenwirt_);
  if (owner_) DestroyWindow(owner_);
  if (s_) KDB_EndSession(s_);
  // Nobody stays logged in for the next test, whose database has other users.
  driver_.Expect([](HWND dlg) { ModalDriver::Press(dlg, IDCANCEL); });
  PlrLogin(nullptr, nullptr);
}

/* The signers' hashes are made quickly (their login rehashes them at the real count). */
constexpr long kTestIterations = 1000;

long SignatureTest::LogIn(const std::string& login, const std::string& display) {
  long number = 0;
  EXPECT_EQ(plr::AddUserHashedWith(DataDir().c_str(), login, display, "pen and ink",
                                   kTestIterations, &number),
            plr::AccountStatus::kOk);
  driver_.Expect([login](HWND dlg) {
    ModalDriver::SetText(dlg, IDC_LOGIN_USER, login);
    ModalDriver::SetText(dlg, IDC_LOGIN_PASSWORD, "pen and ink");
    ModalDriver::Press(dlg, IDOK);
  });
  EXPECT_EQ(PlrLogin(nullptr, owner_), number);
  return number;
}

void SignatureTest::AddPatient(long id, const char* last, const char* first, const char* middle) {
  namespace p = patient_record;
  Rec r(p::kSize, 0);
  PutI32(r.data(), p::kId, id);
  PutText(r.data(), p::kLastName, last);
  PutText(r.data(), p::kFirstName, first);
  PutText(r.data(), p::kMiddle, middle);
  Put(p::kFile, r);
}

long SignatureTest::Call(long isSigned, long patient, const char* name, long noteDate) {
  return dialog_(owner_, isSigned, patient, name, noteDate);
}

std::vector<Rec> SignatureTest::ReadAll(short file) {
  std::vector<Rec> all;
  KDB_HANDLE h = KDB_OpenFile(s_, file);
  EXPECT_NE(h, 0) << "open " << file << ": error " << KDB_GetLastErrorNum(s_);
  if (!h) return all;
  Rec fixed(600);
  while (KDB_NextRec(h, file, fixed.data())) {
    Rec whole(size_t(KDB_GetVarRecLength(h)) + 1, 0);
    EXPECT_NE(KDB_ReadEntireVarRec(h, whole.data()), 0);
    all.push_back(whole);
  }
  EXPECT_EQ(KDB_GetLastErrorNum(s_), KDB_ERR_NOT_FOUND);
  KDB_CloseFile(h);
  return all;
}

std::vector<Rec> SignatureTest::Signatures() { return ReadAll(signature_record::kFile); }

std::vector<Rec> SignatureTest::Markers(long patient, long noteDate) {
  namespace n = note_record;
  std::vector<Rec> markers;
  for (const Rec& r : ReadAll(n::kFile))
    if (r[0] == n::kSignature && GetI32(r.data(), n::kPatient) == patient &&
        GetI32(r.data(), n::kDate) == noteDate)
      markers.push_back(r);
  return markers;
}

void SignatureTest::Put(short file, Rec record) {
  KDB_HANDLE h = KDB_OpenFile(s_, file);
  ASSERT_NE(h, 0);
  EXPECT_NE(KDB_AddRec(h, record.data()), 0) << "add to " << file << ": error "
                                              << KDB_GetLastErrorNum(s_);
  KDB_CloseFile(h);
}

void SignatureTest::PutMarker(long patient, long noteDate) {
  namespace n = note_record;
  Rec r(n::kFixedSize + 40, 0);
  PutU8(r.data(), n::kType, n::kSignature);
  PutI32(r.data(), n::kPatient, patient);
  PutI32(r.data(), n::kDate, noteDate);
  std::strcpy(reinterpret_cast<char*>(r.data()) + n::kText.offset, "Signed elsewhere");
  Put(n::kFile, r);
}

Rec SignatureRecord(long patient, long noteDate, const std::string& login, const std::string& name,
                    const std::string& workstation, long signedDate, long signedTime, int padW,
                    int padH, int strokes, int points, const std::string& strokesText) {
  namespace s = signature_record;
  Rec r(std::max<size_t>(s::kFixedSize, s::kStrokes.offset + strokesText.size() + 1), 0);
  uint8_t* p = r.data();
  PutI32(p, s::kPatient, patient);
  PutI32(p, s::kNoteDate, noteDate);
  PutI32(p, s::kSignedDate, signedDate);
  PutI32(p, s::kSignedTime, signedTime);
  PutI32(p, s::kUser, 7);
  PutText(p, s::kLogin, login.c_str());
  PutText(p, s::kUserName, name.c_str());
  PutText(p, s::kWorkstation, workstation.c_str());
  PutI16(p, s::kPadWidth, int16_t(padW));
  PutI16(p, s::kPadHeight, int16_t(padH));
  PutI16(p, s::kStrokeCount, int16_t(strokes));
  PutI32(p, s::kPointCount, points);
  std::memcpy(p + s::kStrokes.offset, strokesText.data(), strokesText.size());
  return r;
}

long Day(int year, int month, int day) { return PLR_DateIn(short(year), short(month), short(day)); }

void Draw(HWND pad, const std::vector<POINT>& points) {
  ASSERT_FALSE(points.empty());
  auto at = [](POINT p) { return MAKELPARAM(p.x, p.y); };
  SendMessageA(pad, WM_LBUTTONDOWN, MK_LBUTTON, at(points.front()));
  for (size_t i = 1; i < points.size(); ++i)
    SendMessageA(pad, WM_MOUSEMOVE, MK_LBUTTON, at(points[i]));
  SendMessageA(pad, WM_LBUTTONUP, 0, at(points.back()));
}

bool Picture::Ink(int x, int y) const { return At(x, y) == GetSysColor(COLOR_WINDOWTEXT); }

int Picture::InkCount() const {
  int n = 0;
  for (int y = kFrame; y < height - kFrame; ++y)
    for (int x = kFrame; x < width - kFrame; ++x) n += Ink(x, y);
  return n;
}

Picture Paint(HWND pad) {
  Picture pic;
  RECT r;
  GetClientRect(pad, &r);
  pic.width = r.right;
  pic.height = r.bottom;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = pic.width;
  bi.bmiHeader.biHeight = -pic.height;  // top-down rows
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageA(pad, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  GdiFlush();
  const uint32_t* px = static_cast<const uint32_t*>(bits);
  for (int i = 0; i < pic.width * pic.height; ++i) {
    const uint32_t v = px[i];  // 0x00RRGGBB
    pic.pixels.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pic;
}

std::string TextAt(const Rec& r, int offset, int width) {
  return GetText(r.data(), {offset, width});
}
long I32At(const Rec& r, int offset) { return GetI32(r.data(), {offset, 4}); }
int I16At(const Rec& r, int offset) { return GetI16(r.data(), {offset, 2}); }

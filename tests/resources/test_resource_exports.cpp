// The resource list control as the suite's modules reach it: resource_client.dll, loaded into
// this process (which carries the exports from the same definition as torvane.exe), finds the
// three functions by name on the process's module and calls them with the conventions a module
// uses; torvane.exe's export table names exactly these three, and it carries the dialog.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Lbrsc.h"
#include "practice.h"
#include "resource_client.h"

namespace {

/* The names in the export table of the program file `path` (read from the file). */
std::vector<std::string> ExportNames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> names;
  if (image.size() < sizeof(IMAGE_DOS_HEADER)) return names;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
  if (dos->e_magic != IMAGE_DOS_SIGNATURE ||
      image.size() < dos->e_lfanew + sizeof(IMAGE_NT_HEADERS32))
    return names;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + dos->e_lfanew);
  const auto* sections = IMAGE_FIRST_SECTION(nt);
  // File offset of a relative virtual address.
  auto offset = [&](DWORD rva) -> size_t {
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
      const IMAGE_SECTION_HEADER& s = sections[i];
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
        return rva - s.VirtualAddress + s.PointerToRawData;
    }
    return 0;
  };
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (!dir.VirtualAddress) return names;
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(image.data() + offset(dir.VirtualAddress));
  const auto* nameRvas =
      reinterpret_cast<const DWORD*>(image.data() + offset(exports->AddressOfNames));
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    names.push_back(image.data() + offset(nameRvas[i]));
  std::sort(names.begin(), names.end());
  return names;
}

std::string ThisProgram() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

class Exports : public DbTest {};

TEST_F(Exports, AModuleInTheProcessFindsAndCallsThemByName) {
  StoreResources(FillPractice());
  HMODULE client = LoadLibraryA("resource_client.dll");
  ASSERT_NE(client, nullptr);
  auto run = reinterpret_cast<RunResourceClientFn>(
      reinterpret_cast<void*>(GetProcAddress(client, "RunResourceClient")));
  ASSERT_NE(run, nullptr);
  ListWindow window;
  ResourceClientReport report;
  run(window.owner(), window.list(), &report);
  FreeLibrary(client);

  EXPECT_EQ(report.found, 7) << "all three names found on the process's module";
  EXPECT_EQ(report.fillResult, 5);
  EXPECT_EQ(report.fillPopped, 8) << "_PLR_RscFillListCtrl@8 takes its 8 bytes (stdcall)";
  EXPECT_NE(report.sortResult, 0);
  EXPECT_EQ(report.sortPopped, 8) << "_SortListCtrl@8 takes its 8 bytes (stdcall)";
  EXPECT_EQ(report.rowsFilled, 5);
  EXPECT_STREQ(report.firstId, "XTR1") << "sorted by ID, descending";
  EXPECT_EQ(report.freePopped, 0) << "DeleteListControlData leaves its argument to the caller";
  EXPECT_EQ(report.rowsLeft, 0);
  EXPECT_EQ(RscRowBlocksLive(), 0);
}

TEST(ExportTable, TorvaneExportsExactlyTheThreeNamesAsThisProgramDoes) {
  const std::vector<std::string> expected = {"DeleteListControlData", "_PLR_RscFillListCtrl@8",
                                             "_SortListCtrl@8"};
  EXPECT_EQ(ExportNames(BinaryDir() + "\\torvane.exe"), expected);
  EXPECT_EQ(ExportNames(ThisProgram()), expected);
}

TEST(HostImage, CarriesTheSelectResourceTemplate) {
  HMODULE host = LoadLibraryExA((BinaryDir() + "\\torvane.exe").c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(host, nullptr);
  EXPECT_NE(FindResourceA(host, "LB_DLG_SELECT_RSC", RT_DIALOG), nullptr);
  FreeLibrary(host);
}

}  // namespace

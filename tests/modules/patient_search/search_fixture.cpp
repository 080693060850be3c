/* search_fixture.cpp - see search_fixture.h. */
#include "search_fixture.h"

#include "descriptor_ops.h"
#include "error_state.h"
#include "keyed_ops.h"
#include "records/address_record.h"
#include "records/patient_record.h"

namespace pat = patient_record;
namespace adr = address_record;

namespace {

const TestPatient kPatients[] = {
    // id, family, last, first, middle, preferred, chart, identity, status, guarantor, mark,
    // address, birth, provider
    {101, 102, "Adams", "Alice", "A", "Ali", "C001", "900000101", 1, 0, 0, 201, 0, "DDS1"},
    {102, 102, "Adams", "Brian", "", "Bri", "C002", "900000102", 1, 1, 0, 201, 0, "DDS1"},
    {103, 103, "Baker", "Carol", "B", "Caz", "C003", "900000103", 2, 1, 0, 202, 0, "DDS2"},
    {104, 103, "Baker", "Dennis", "", "Den", "C004", "900000104", 1, 0, 0, 202, 0, "DDS2"},
    {105, 105, "Carter", "Ellen", "C", "Elle", "C005", "900000105", 4, 1, 0, 203, 0, "DDS1"},
    {106, 105, "Carter", "Frank", "", "Frankie", "C006", "900000106", 1, 0, 1, 203, 0, "DDS1"},
    {107, 107, "Dixon", "Grace", "D", "Gracie", "C007", "900000107", 3, 1, 0, 204, 0, "DDS2"},
    {108, 108, "Evans", "Henry", "", "Hank", "C008", "900000108", 1, 1, 0, 205, 0, "DDS1"},
    {109, 108, "Evans", "Irene", "E", "Renie", "C009", "900000109", 1, 0, 0, 205, 0, "DDS1"},
    {110, 111, "Foster", "Jack", "", "Jackie", "C010", "900000110", 4, 0, 0, 206, 0, "DDS2"},
    {111, 111, "Foster", "Karen", "F", "Kaz", "C011", "900000111", 1, 1, 0, 206, 0, "DDS2"},
    {112, 112, "Garcia", "Luis", "", "Lu", "C012", "900000112", 1, 1, 0, 207, 0, "DDS1"},
    {113, 112, "Garcia", "Maria", "G", "Mari", "C013", "900000113", 1, 0, 1, 207, 0, "DDS1"},
    {114, 114, "Hughes", "Nina", "", "Nin", "C014", "900000114", 1, 1, 0, 208, 0, "DDS2"},
    {115, 115, "Irwin", "Oscar", "I", "Ozzy", "C015", "900000115", 1, 1, 0, 209, 0, "DDS2"},
    {116, 116, "Jones", "Paula", "", "Pau", "C016", "900000116", 1, 1, 0, 210, 0, "DDS1"},
    {117, 116, "Jones", "Quentin", "J", "Quin", "C017", "900000117", 1, 0, 0, 210, 0, "DDS1"},
    {118, 118, "King", "Rachel", "", "Rae", "C018", "900000118", 1, 1, 0, 211, 0, "DDS2"},
    {119, 119, "Lopez", "Sam", "L", "Sammy", "C019", "900000119", 1, 1, 0, 212, 0, "DDS2"},
    {120, 120, "Miller", "Tina", "", "Teeny", "C020", "900000120", 1, 1, 0, 213, 0, "DDS1"},
    {121, 121, "Nguyen", "Uma", "N", "Umi", "C021", "900000121", 1, 1, 0, 214, 0, "DDS1"},
    {122, 122, "Owens", "Victor", "", "Vic", "C022", "900000122", 1, 1, 0, 215, 0, "DDS2"},
    {123, 123, "Parker", "Wendy", "P", "Wen", "C023", "900000123", 1, 1, 0, 216, 0, "DDS2"},
    {124, 124, "Quinn", "Xavier", "", "Xav", "C024", "900000124", 1, 1, 0, 217, 0, "DDS1"},
    {125, 125, "Reed", "Yvonne", "R", "Yvie", "C025", "900000125", 1, 1, 0, 218, 0, "DDS1"},
    {126, 126, "Smith", "Zach", "", "Zee", "C026", "900000126", 1, 1, 0, 219, 0, "DDS2"},
    {127, 127, "Young", "Amy", "", "Zoe", "C027", "900000127", 1, 1, 0, 0, 0, "DDS2"},
};

struct TestAddress {
  long id;
  const char* phone;
};
const TestAddress kAddresses[] = {
    {201, "5035550300"}, {202, "5035550100"}, {203, "5035550200"}, {204, "5035550400"},
    {205, "5035550150"}, {206, "5035550250"}, {207, "5035550350"}, {208, "5035550500"},
    {209, "5035550450"}, {210, "5035550600"}, {211, "5035550700"}, {212, "5035550800"},
    {213, "5035550900"}, {214, "5035551000"}, {215, "5035551100"}, {216, "5035551200"},
    {217, "5035551300"}, {218, "5035551400"}, {219, "5035551500"},
};

std::vector<uint8_t> PatientRecord(const TestPatient& p) {
  std::vector<uint8_t> r(pat::kSize, 0);
  uint8_t* rec = r.data();
  PutI32(rec, pat::kId, p.id);
  PutI32(rec, pat::kFamilyId, p.family);
  PutText(rec, pat::kLastName, p.last);
  PutText(rec, pat::kFirstName, p.first);
  PutText(rec, pat::kMiddle, p.middle);
  PutText(rec, pat::kPreferred, p.preferred);
  PutText(rec, pat::kChart, p.chart);
  PutText(rec, pat::kIdentity, p.identity);
  PutPadded(rec, pat::kProvider, p.provider);
  PutU8(rec, pat::kGuarantorFlag, p.guarantor);
  PutU8(rec, pat::kMark, p.mark);
  PutU8(rec, pat::kStatus, p.status);
  PutI32(rec, pat::kAddressId, p.address);
  PutI32(rec, pat::kBirthDate, p.birth);
  PutI32(rec, pat::kGuarantorId, p.family);
  return r;
}

}  // namespace

SearchOptions Mode(int mode) {
  SearchOptions o;
  o.mode = mode;
  return o;
}

void SearchTest::SetUp() {
  DbTest::SetUp();
  if (HasFatalFailure()) return;
  const FileDescriptor* a = DescriptorForFile(adr::kFile);
  ASSERT_EQ(OpenDescriptor(a), 1);
  for (const TestAddress& t : kAddresses) {
    uint8_t rec[adr::kSize] = {};
    PutI16(rec, adr::kInUse, 1);
    PutI32(rec, adr::kId, t.id);
    PutText(rec, adr::kStreet, (std::to_string(t.id) + " Test Street").c_str());
    PutText(rec, adr::kCity, "Millbrook");
    PutText(rec, adr::kState, "OR");
    PutText(rec, adr::kZip, "97045");
    PutText(rec, adr::kPhone, t.phone);
    ASSERT_EQ(DbAdd(adr::kFile, rec), 0) << "address " << t.id;
  }
  CloseDescriptor(a);
  for (const TestPatient& p : kPatients) AddPatient(p);
}

void SearchTest::AddPatient(const TestPatient& p) {
  ASSERT_EQ(OpenDescriptor(patients), 1);
  std::vector<uint8_t> rec = PatientRecord(p);
  uint8_t found[pat::kSize] = {};
  long id = p.id;
  if (DbFind(pat::kIndexId, &id, found) == 0)
    EXPECT_EQ(DbWrite(pat::kFile, rec.data()), 0) << "patient " << p.id;
  else
    EXPECT_EQ(DbAdd(pat::kFile, rec.data()), 0) << "patient " << p.id;
  CloseDescriptor(patients);
}

void SearchTest::DeletePatient(long id) {
  ASSERT_EQ(OpenDescriptor(patients), 1);
  uint8_t found[pat::kSize] = {};
  ASSERT_EQ(DbFind(pat::kIndexId, &id, found), 0);
  EXPECT_EQ(DbDelete(pat::kFile), 0);
  CloseDescriptor(patients);
}

std::vector<long> SearchTest::IdsOf(const SearchWindow& window) {
  std::vector<long> ids;
  for (const SearchLine& l : window.lines) ids.push_back(LinePatientId(l.text));
  return ids;
}

std::vector<long> SearchTest::Find(const char* text, const SearchOptions& options,
                                   SearchWindow* window) {
  SearchPatients(nullptr, patients, text, options, window);
  return IdsOf(*window);
}

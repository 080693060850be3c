/* services_fixture.cpp - see services_fixture.h. */
#include "services_fixture.h"

#include "descriptor_ops.h"
#include "error_state.h"
#include "keyed_ops.h"

void ServicesTest::Store(short file, const std::vector<std::vector<uint8_t>>& records) {
  const FileDescriptor* d = DescriptorForFile(file);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(OpenDescriptor(d), 1) << "data file " << file;
  for (const std::vector<uint8_t>& r : records) {
    std::vector<uint8_t> image = r;
    ASSERT_EQ(DbAdd(file, image.data()), 0) << "data file " << file << " error " << DbLastError();
  }
  CloseDescriptor(d);
}

bool ServicesTest::IsOpen(short file) { return DbHandleForFile(file) != 0; }

void ServicesTest::WriteSetting(const char* section, const char* key, const char* value) {
  ASSERT_TRUE(WritePrivateProfileStringA(section, key, value, DataFile("PELLORA.INI").c_str()));
  AwaitSettingsLook();
}

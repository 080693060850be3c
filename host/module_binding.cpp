/* module_binding.cpp - see module_binding.h. */
#include "module_binding.h"

#include "clinical_record.h"

namespace {

typedef decltype(&ClMain) ClMainFn;
typedef decltype(&ClUpdate) ClUpdateFn;
typedef decltype(&ClDestroy) ClDestroyFn;

struct ModuleBinding {
  HMODULE module = nullptr;
  ClMainFn main = nullptr;
  ClUpdateFn update = nullptr;
  ClDestroyFn destroy = nullptr;
};
ModuleBinding g_binding;

template <class F>
F Lookup(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(g_binding.module, name)));
}

}  // namespace

bool BindClinicalRecord(const char* file) {
  ReleaseClinicalRecord();
  g_binding.module = LoadLibraryA(file);
  if (!g_binding.module) return false;
  g_binding.main = Lookup<ClMainFn>("ClMain");
  g_binding.update = Lookup<ClUpdateFn>("ClUpdate");
  g_binding.destroy = Lookup<ClDestroyFn>("ClDestroy");
  return true;
}

void ReleaseClinicalRecord() {
  if (g_binding.module) FreeLibrary(g_binding.module);
  g_binding = ModuleBinding{};
}

bool ClinicalRecordLoaded() { return g_binding.module != nullptr; }

long CallClMain(HWND host, long patient, long date, void* services) {
  return g_binding.main ? g_binding.main(host, patient, date, services) : 0;
}

long CallClUpdate(HWND host, long flag, long patient, long date) {
  return g_binding.update ? g_binding.update(host, flag, patient, date) : 0;
}

long CallClDestroy(HWND host) { return g_binding.destroy ? g_binding.destroy(host) : 0; }

// resource_client.dll: a module of the suite as it would use the host's resource list control.
// It finds the three exports by name on the module of the process it was loaded into, fills a
// list view, sorts it and frees its rows, and reports for each call how many bytes of arguments
// the callee took off the stack, which tells the calling convention apart.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "Lbrsc.h"
#include "resource_client.h"

extern "C" {
/* Calls `fn` with `argc` 32-bit arguments, first argument first, and stores in *popped the
** bytes of them that the callee removed (8 for two arguments under stdcall, 0 under cdecl).
** Returns what the callee returned. */
uint32_t ProbeCall(void* fn, int argc, const uint32_t* argv, int32_t* popped);
}

asm(R"(
  .text
  .globl _ProbeCall
  .def _ProbeCall; .scl 2; .type 32; .endef
_ProbeCall:
  pushl %ebp
  movl %esp, %ebp
  pushl %esi
  pushl %edi
  pushl %ebx
  movl %esp, %esi
  movl 12(%ebp), %ecx
  movl 16(%ebp), %edx
1:
  testl %ecx, %ecx
  jz 2f
  decl %ecx
  pushl (%edx,%ecx,4)
  jmp 1b
2:
  call *8(%ebp)
  movl %esi, %ecx
  subl %esp, %ecx
  movl 12(%ebp), %edx
  shll $2, %edx
  subl %ecx, %edx
  movl 20(%ebp), %ecx
  movl %edx, (%ecx)
  movl %esi, %esp
  popl %ebx
  popl %edi
  popl %esi
  popl %ebp
  ret
)");

extern "C" __declspec(dllexport) void __cdecl RunResourceClient(HWND owner, HWND list,
                                                                 ResourceClientReport* out) {
  *out = ResourceClientReport{};
  HMODULE host = GetModuleHandleA(nullptr);
  void* fill = reinterpret_cast<void*>(GetProcAddress(host, "_PLR_RscFillListCtrl@8"));
  void* sort = reinterpret_cast<void*>(GetProcAddress(host, "_SortListCtrl@8"));
  void* release = reinterpret_cast<void*>(GetProcAddress(host, "DeleteListControlData"));
  out->found = (fill ? 1 : 0) | (sort ? 2 : 0) | (release ? 4 : 0);
  if (out->found != 7) return;

  RscListCtrlInfo request{};
  request.owner = owner;
  request.list = list;
  request.providers = 1;
  request.staff = 1;
  request.classFilter = kRscAnyClass;
  const uint32_t fillArgs[] = {reinterpret_cast<uint32_t>(&request), 1};
  out->fillResult = static_cast<int32_t>(ProbeCall(fill, 2, fillArgs, &out->fillPopped));

  request.descending = 1;
  const uint32_t sortArgs[] = {reinterpret_cast<uint32_t>(&request), 0};
  out->sortResult = static_cast<int32_t>(ProbeCall(sort, 2, sortArgs, &out->sortPopped));
  out->rowsFilled = static_cast<int32_t>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  LVITEMA item{};
  item.pszText = out->firstId;
  item.cchTextMax = sizeof out->firstId;
  SendMessageA(list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));

  const uint32_t freeArgs[] = {reinterpret_cast<uint32_t>(list)};
  ProbeCall(release, 1, freeArgs, &out->freePopped);
  out->rowsLeft = static_cast<int32_t>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

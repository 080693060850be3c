/*
** signature_dialog.h - the signature dialog (IDD_SIGNATURE): the patient, the note date and who
** signs, and the box to sign in, with Clear, Sign and Cancel; or, for a signed note, the stored
** signature with who signed it, when and where, read-only, with OK and Cancel.
*/
#pragma once

#include <windows.h>

#include <string>

namespace fenwirt {

struct SignatureRequest {
  HWND owner = nullptr;
  bool view = false;       /* the note is signed: show its signature */
  long patient = 0;
  std::string patientName; /* as the caller gives it; "" = looked up */
  long noteDate = 0;       /* day number */
};

/* Runs the dialog modally, owned by the request's owner. Returns 1 when a signature was stored
** (or, in the view, when the user confirmed it with OK); 0 otherwise. */
long RunSignatureDialog(HINSTANCE module, const SignatureRequest& request);

}  // namespace fenwirt

/* right_names.cpp - see right_names.h. */
#include "right_names.h"

#include "plr.h"

namespace plr {

const char* RightName(int right) {
  switch (right) {
    case PLR_RIGHT_CLINICAL_RECORD: return "the clinical record";
    case PLR_RIGHT_NOTE_EDITOR: return "clinical notes";
    case PLR_RIGHT_NEW_FAMILY: return "new family";
    case PLR_RIGHT_MORE_INFO: return "patient information";
    case kRightUserAdministration: return "user administration";
    default: return nullptr;
  }
}

std::string RightLabel(int right) {
  const std::string number = "right " + std::to_string(right);
  const char* name = RightName(right);
  return name ? std::string(name) + " (" + number + ")" : number;
}

}  // namespace plr

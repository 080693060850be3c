/*
** signature_ids.h - resource identifiers of Fenwirt.dll, the signature component (fenwirt.rc).
** Range 1200-1299.
*/
#pragma once

#define IDD_SIGNATURE 1200

#define IDC_SIG_PATIENT_LABEL 1201
#define IDC_SIG_PATIENT 1202
#define IDC_SIG_DATE_LABEL 1203
#define IDC_SIG_DATE 1204
#define IDC_SIG_SIGNER_LABEL 1205
#define IDC_SIG_SIGNER 1206
#define IDC_SIG_PAD_LABEL 1207
#define IDC_SIG_PAD 1208
#define IDC_SIG_STATUS 1209
#define IDC_SIG_CLEAR 1210
/* The Sign button (OK when a stored signature is shown) and Cancel are IDOK and IDCANCEL. */

#define IDS_SIG_CAPTION 1220
#define IDS_SIG_CONFIRM 1222
#define IDS_SIG_SIGNED_BY 1224
#define IDS_SIG_HINT 1225
#define IDS_SIG_SIGNED_AT 1226
#define IDS_SIG_USER 1227
#define IDS_SIG_PATIENT 1228
#define IDS_SIG_PATIENT_ID 1229
#define IDS_SIG_NO_DATE 1230
#define IDS_SIG_NOBODY 1231
#define IDS_SIG_MISSING 1232
#define IDS_SIG_DAMAGED 1233
#define IDS_SIG_READ_FAILED 1234
#define IDS_SIG_ERR_NO_USER 1240
#define IDS_SIG_ERR_BUSY 1241
#define IDS_SIG_ERR_SIGNED 1242
#define IDS_SIG_ERR_STORE 1243
#define IDS_SIG_ERR_NO_DATABASE 1244
#define IDS_SIG_ERR_NO_FILE 1245
#define IDS_SIG_FULL 1246

/* The signature box's own window class. */
#define FENWIRT_PAD_CLASS "FenwirtSignaturePad"

/*
** treatment_plan_case.h - attaches a planned procedure that belongs to no treatment-plan case
** to the patient's case, creating the case (with a note saying why) when the patient has none.
** Works on the host's current session directly through the record-database library.
*/
#ifndef TORVANE_LEDGER_TREATMENT_PLAN_CASE_H
#define TORVANE_LEDGER_TREATMENT_PLAN_CASE_H

#include <cstdint>

/* Name and note text of a case created for a planned procedure. */
#define TREATMENT_PLAN_CASE_NAME "Treatment Plan"
#define TREATMENT_PLAN_CASE_NOTE "Case created as a result of newly added procedure"

/* `procedure` is a 154-byte procedure history record of kind 'i', 'j' or 'k' without a case
** (case number 0); any other record, or no current session, is left alone. The patient's first
** open case (index 291, {patient, 1}) is attached; without one a case "Treatment Plan" is
** created (today, expiring 1 January of the next year) with its case note, and attached.
** Attaching sets the case number and clears bytes 33 and 132. Nothing is shown; a failure
** leaves the record without a case, except a failed case note, which leaves the case created
** without its note. The caller writes the procedure record afterwards. */
void AttachTreatmentPlanCase(uint8_t* procedure);

#endif

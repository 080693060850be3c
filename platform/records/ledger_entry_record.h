/*
** ledger_entry_record.h - the ledger's records in the procedure history file (data file 55,
** the layout of history_record.h): transactions (kind letters 'Z' and 'f'), planned
** procedures ('i', 'j', 'k') with their treatment-plan case, and the record that keeps the
** suite's recorded date (entry date 1 January 2100). The fields shared with the other kinds
** are history_record's; these are the ledger's own.
*/
#pragma once

#include "history_record.h"

namespace ledger_entry_record {

using history_record::kFile;
using history_record::kIndexPatient;     /* 56: patient, kind, date */
using history_record::kIndexTransaction; /* 57: transaction number */
constexpr short kIndexAccount = 58;      /* account, date */
constexpr short kIndexDate = 63;         /* date */
using history_record::kSize;

using history_record::kAccount;     /* 32-bit account */
using history_record::kDate;        /* entry date, day number */
using history_record::kKind;        /* kind letter */
using history_record::kPatient;     /* patient id */
using history_record::kTransaction; /* transaction number */

/* Kind letters of the ledger. */
constexpr uint8_t kTransactionKind = 'Z'; /* a ledger transaction */
constexpr uint8_t kPrePaymentKind = 'f';  /* a transaction the pre-payment rule follows */

/* Entry types of kind 'Z' the payment agreements count. */
enum EntryType : uint8_t { kPayment = 1, kType4 = 4, kType8 = 8 };
/* Flag bit: the payment counts for the patient's payment agreement. */
constexpr uint8_t kAgreementPaymentFlag = 0x01;

constexpr RecordField kEntryType{32, 1};    /* entry type (EntryType for kind 'Z') */
constexpr RecordField kSecondType{33, 1};   /* second type byte; 0 once a case is attached */
constexpr RecordField kProvider{34, 4};     /* transaction's provider id, blank-padded */
constexpr RecordField kAmount{40, 4};       /* amount, 32-bit signed */
constexpr RecordField kRecordedDate{56, 4}; /* the recorded-date record: the date it keeps */
constexpr RecordField kFlags{106, 1};       /* bit 0: an agreement payment */
constexpr RecordField kCaseNumber{128, 4};  /* planned procedures: case, 0 = none */
constexpr RecordField kCaseCleared{132, 2}; /* planned procedures: 0 once a case is attached */

constexpr RecordField kAll[] = {kPatient,  kTransaction, kAccount,     kKind,
                                kDate,     kEntryType,   kSecondType,  kProvider,
                                kAmount,   kRecordedDate, kFlags,      kCaseNumber,
                                kCaseCleared};
static_assert(FieldsFit(kAll, kSize));
static_assert(kEntryType.offset == 32 && kSecondType.offset == 33 && kProvider.offset == 34 &&
              kAmount.offset == 40 && kRecordedDate.offset == 56 && kFlags.offset == 106 &&
              kCaseNumber.offset == 128 && kCaseCleared.offset == 132);

}  // namespace ledger_entry_record

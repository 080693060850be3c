/*
** service_table.h - the table of 17 entry points that the host hands to the clinical-record
** module with ClMain. The module knows the entries only by their slot; every argument and result
** is a 32-bit value, every entry stdcall.
**
** Slots whose service the host does not provide yet hold null; the module must not call them.
*/
#pragma once

#include <windows.h>

enum ServiceSlot {
  SLOT_GET_PATIENT_SUMMARY = 0,
  SLOT_PICK_PROVIDER = 1,
  SLOT_GET_PROVIDER_SUMMARY = 2,
  SLOT_GET_CLINICAL_NOTE_TEXT = 3,
  SLOT_OPEN_CLINICAL_NOTE_EDITOR = 4,
  SLOT_SELECT_EXAM = 5,
  SLOT_GET_EXAM = 6,
  SLOT_SAVE_EXAM = 7,
  SLOT_DELETE_EXAM = 8,
  SLOT_GET_EXAM_INDEX = 9,
  SLOT_GET_PRIOR_EXAM_INDEX = 10,
  SLOT_SAVE_EXAM_INDEX = 11,
  SLOT_GET_EXAM_NOTE_TEXT = 12,
  SLOT_SAVE_EXAM_NOTE_TEXT = 13,
  SLOT_GET_CHART_SUMMARY = 14,
  SLOT_RESERVE_EXAM = 15,
  SLOT_RELEASE_EXAM = 16,
  SERVICE_SLOT_COUNT = 17
};

/* Entry shapes of the slots the host window's developer commands run. */
typedef long(WINAPI* PickProviderFn)(HWND window, char* providerId);
typedef long(WINAPI* SelectExamFn)(HWND window, long patient);

/* The host's table, valid for the whole process. */
void** ServiceTable();
/* Fills the table in slot order with the services the host provides (null for the others). */
void FillServiceTable();

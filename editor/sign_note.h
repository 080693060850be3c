/*
** sign_note.h - the note editor's signature button: the provider signs the note on show through
** the suite's signature component (signature.h), loaded for this one use, and the note text gets
** a signature line; a note whose signature marker exists is read-only from then on.
*/
#ifndef TORVANE_NOTES_SIGN_NOTE_H
#define TORVANE_NOTES_SIGN_NOTE_H

#include <windows.h>

#include <string>

/* The signature line added to a note after a signature, `today` being today's date as text:
** "\r\n--------------- Signed on " + today + " ---------------\r\n". */
std::string SignatureLine(const char* today);

/* Whether the system can run the signature component: the NT family from version 5 on. */
bool SignatureSupported(DWORD platformId, DWORD majorVersion);

/* The signature command (button 880) of the editor `editor`. An empty note, an older system,
** or a missing component or entry point changes nothing (the first two say why). After the
** component reports a signature, an unsigned note gets the signature line at its end (written
** with the next write-back, once, although the note is read-only then). */
void SignNote(HWND editor);

#endif

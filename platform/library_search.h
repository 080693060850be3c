/*
** library_search.h - where the host's process looks for libraries loaded by name.
*/
#pragma once

/* Restricts loading by name to the program's folder and the system folders, so that a library
** planted in the current folder (which whoever starts the host chooses) is never loaded; the
** suite's libraries and ORVALLE.DLL stand beside torvane.exe. Uses the default-directories
** search where the system has it, else takes the current folder out of the search. */
void RestrictLibrarySearch();

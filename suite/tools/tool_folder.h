/*
** tool_folder.h - the data folder argument of the tool's commands: a file given for a folder,
** a folder made with its missing parents, and the system's words for a failure.
*/
#pragma once

#include <windows.h>

#include <string>

/* kToolExitUsage after "pelloradb COMMAND: DIR is a file, not a folder; give WANTED" when `dir`
** names an existing file; kToolExitOk otherwise. */
int RefuseFileAsFolder(const char* command, const std::string& dir, const char* wanted);

/* Makes folder `dir` and any missing folders above it. 0 on success (also when it exists),
** otherwise the system error of the folder that could not be made. */
DWORD MakeFolderWithParents(const std::string& dir);

/* The system's text for error `error` ("system error N" when it has none), on one line. */
std::string SystemErrorText(DWORD error);

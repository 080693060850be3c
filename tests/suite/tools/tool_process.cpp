/* tool_process.cpp - see tool_process.h. */
#include "tool_process.h"

#include <windows.h>

ToolRun RunTool(const std::string& outputDir, const std::string& arguments, DWORD ms) {
  static int runs = 0;
  const std::string outputFile = outputDir + "\\tool-run-" + std::to_string(++runs) + ".txt";
  ToolRun run;
  // An empty standard input: a command that would ask on a console never waits for one.
  run.exitCode = RunProcessWithInput("pelloradb.exe", arguments, "", ms, outputFile);
  run.output = ReadTextFile(outputFile);
  DeleteFileA(outputFile.c_str());
  return run;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

KDB_SESSION OpenSession(const std::string& dir) {
  if (KDB_InitDataBase(dir.c_str()) != 1) return 0;
  return KDB_StartSession(1);
}

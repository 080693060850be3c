/*
** server_store.h - the practice database on a PostgreSQL server, for the server engine
** (engine_server.cpp): `connection` is the ODBC connection string of the practice's database.
** Creating needs a database without tables (80 otherwise).
*/
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dictionary.h"
#include "edit_hold.h"
#include "storage.h"

namespace kdb {

/* Opens a store on its own connection (storage_server.cpp). The record locks and editing holds
** the server keeps for that connection go to `locks` and `holds` when asked for: they live as
** long as the store. */
int OpenServerStore(const std::string& connection, std::unique_ptr<Store>* store,
                    RecordLocks** locks = nullptr, EditHolds** holds = nullptr);
int LoadServerDictionary(const std::string& connection, std::vector<FileDef>* files);
int CreateServerDatabase(const std::string& connection, const std::vector<FileDef>& files);

}  // namespace kdb

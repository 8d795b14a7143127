#pragma once

// What the exported entry points do; src/module exports them with C linkage.
namespace orvex::entry {

// Parses the connection text and opens the primary connection (session
// set-up included). Failures reach the host as exceptions.
void DBSyncXE(const char *connectionText);
// Sets the session's company. Failures reach the host as exceptions.
void SetEmpresa(double empresa);
// Opens the desk, modal or not. Shows its own errors.
void Ex_F_Telemarketing(bool modal);
// Frees the module's global objects and any open desk. Never throws.
void LibExit();

// Created on the first entry call once a QApplication exists.
void ensureInitialized();

} // namespace orvex::entry

#pragma once

namespace orvex {

class TF_PesquisaGlobal7;
class TF_PesquisaGlobalXE;

// The two lookup dialogs that live from module initialization to LibExit.
// Null before criaPesquisasGlobais() and after liberaPesquisasGlobais().
TF_PesquisaGlobal7 *F_PesquisaGlobal7();
TF_PesquisaGlobalXE *F_PesquisaGlobalXE();

// Creates TF_PesquisaGlobal7, then TF_PesquisaGlobalXE; a QApplication must
// exist. Does nothing when they exist already.
void criaPesquisasGlobais();
// Frees TF_PesquisaGlobalXE, then TF_PesquisaGlobal7, each reference cleared
// before its dialog goes.
void liberaPesquisasGlobais();

} // namespace orvex

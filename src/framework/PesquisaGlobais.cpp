#include "PesquisaGlobais.h"

#include "TF_PesquisaGlobalXE.h"

#include <QApplication>

namespace orvex {

namespace {
TF_PesquisaGlobal7 *g_pesquisaGlobal7 = nullptr;
TF_PesquisaGlobalXE *g_pesquisaGlobalXE = nullptr;
} // namespace

TF_PesquisaGlobal7 *F_PesquisaGlobal7()
{
    return g_pesquisaGlobal7;
}

TF_PesquisaGlobalXE *F_PesquisaGlobalXE()
{
    return g_pesquisaGlobalXE;
}

void criaPesquisasGlobais()
{
    Q_ASSERT(qobject_cast<QApplication *>(QCoreApplication::instance()));
    // Top-level windows without a parent: a widget cannot be owned by the
    // application object, so liberaPesquisasGlobais() is their owner's part.
    if (!g_pesquisaGlobal7)
        g_pesquisaGlobal7 = new TF_PesquisaGlobal7();
    if (!g_pesquisaGlobalXE)
        g_pesquisaGlobalXE = new TF_PesquisaGlobalXE();
}

void liberaPesquisasGlobais()
{
    if (TF_PesquisaGlobalXE *xe = g_pesquisaGlobalXE) {
        g_pesquisaGlobalXE = nullptr;
        delete xe;
    }
    if (TF_PesquisaGlobal7 *f7 = g_pesquisaGlobal7) {
        g_pesquisaGlobal7 = nullptr;
        delete f7;
    }
}

} // namespace orvex

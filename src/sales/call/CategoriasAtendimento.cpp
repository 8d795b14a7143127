#include "sales/call/CategoriasAtendimento.h"

#include "sales/module/TDMTelemarketing.h"

namespace orvex::sales {

CategoriasAtendimento::CategoriasAtendimento(data::Connection &connection)
    : m_connection(connection)
{
}

double CategoriasAtendimento::buscaCategoriasPedido(double codigoEmpresa, double codigoRepresentante,
                                                    double codigoCliente)
{
    TDMTelemarketing modulo(nullptr, m_connection);
    modulo.setOwner(this);
    // Like every creator: the shared reference names the module while it
    // lives and is cleared before the module is freed, on every path.
    struct Referencia {
        explicit Referencia(TDMTelemarketing *m) { setDMTelemarketing(m); }
        ~Referencia() { setDMTelemarketing(nullptr); }
    } referencia(&modulo);
    return modulo.buscaCategoriasPedido(codigoEmpresa, codigoRepresentante, codigoCliente);
}

} // namespace orvex::sales

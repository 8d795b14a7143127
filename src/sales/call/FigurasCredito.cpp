/*
 * Pairs each credit label with the dataset and field it reads. limite() and situacao() fix the
 * fields, captions and order; exibicao() walks those same lists to build the bindings, so position
 * i of a list and of its bindings belong together. The results hold plain pointers into the data
 * module and are valid only while it lives.
 */
#include "sales/call/FigurasCredito.h"

#include "sales/module/TDMTelemarketing.h"
#include "sales/order/CabecalhoPedido.h"

namespace orvex::sales {

const QString FigurasCredito::Zero = QStringLiteral("0,00");

const QList<FigurasCredito::Figura> &FigurasCredito::limite()
{
    static const QList<Figura> figuras = {
        {QStringLiteral("LIMITE_CREDITO"), QStringLiteral("Limite Crédito")},
        {QStringLiteral("LIMITE_PEDIDO"), QStringLiteral("Limite p/ Pedido")},
        {QStringLiteral("LIMITE_DEBITO"), QStringLiteral("Débito")},
        {QStringLiteral("PEDIDOS_PENDENTES"), QStringLiteral("Pedidos a Faturar")},
        {QStringLiteral("SALDO"), QStringLiteral("Disponível")},
        {QStringLiteral("ULTIMO_BLOQUIEO"), QStringLiteral("Último Bloqueio")},
    };
    return figuras;
}

const QList<FigurasCredito::Figura> &FigurasCredito::situacao()
{
    static const QList<Figura> figuras = {
        {QStringLiteral("LIMITE_CREDITO"), QStringLiteral("Limite Crédito")},
        {QStringLiteral("VALOR_DEBITO"), QStringLiteral("Débito")},
        {QStringLiteral("SALDO"), QStringLiteral("Saldo")},
        {QStringLiteral("PEDIDOS_PENDENTES"), QStringLiteral("Pedidos Pendentes")},
    };
    return figuras;
}

FigurasCredito::Exibicao FigurasCredito::exibicao(TDMTelemarketing &dm, const LimiteCreditoExibido &limite)
{
    Exibicao e;
    e.tituloLimite = limite.legenda;
    data::DataSet *financeiro = &financeiroExibido(dm, limite);
    // The class name is required: the parameter limite hides the static method of the same name.
    for (const Figura &f : FigurasCredito::limite())
        e.limite << Ligacao{financeiro, f.campo};
    data::DataSet *credito = limite.rede ? &dm.CDS_Credito_Rede : &dm.CDS_Credito_Cliente;
    for (const Figura &f : situacao()) {
        const Ligacao usada{credito, f.campo};
        // The side not in use gets an empty Ligacao, whose origem is null. With limite.rede true,
        // the SALDO row has an empty cliente and a rede reading CDS_Credito_Rede; with false it is
        // the reverse, on CDS_Credito_Cliente.
        e.situacao << (limite.rede ? LinhaSituacao{Ligacao{}, usada} : LinhaSituacao{usada, Ligacao{}});
    }
    return e;
}

FigurasCredito::Ligacao FigurasCredito::ultimoBloqueio(TDMTelemarketing &dm)
{
    return {&dm.CDS_Financeiro, QStringLiteral("ULTIMO_BLOQUIEO")};
}

} // namespace orvex::sales

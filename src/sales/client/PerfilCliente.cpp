/*
 * Fills the client profile from the data sets of the shared data module and holds the rules for
 * showing it: balance colours, title filters, purchase list and order cancelling. carrega() must
 * come first, because the later calls reopen sets with the client and company it left in their
 * parameters. The AfterOpen methods work out the balance colours and the document mask when their
 * sets open, and painelLimite() only picks between results already kept here.
 */
#include "sales/client/PerfilCliente.h"

#include "sales/module/TDMTelemarketing.h"
#include "core/Dialogs.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "data/Query.h"
#include "db/SharedRoutines.h"

namespace orvex::sales {

namespace {

const QString SqlMascaras = QStringLiteral("select mascara_cnpj, mascara_cpf from orvex.config_orvex");

// Parameters are set while the set is closed, so the new values apply to the next open. One that
// is not listed is left alone, and listarTodasAsCompras() relies on that to stay on the same
// client.
void abre(data::DataSet &ds, std::initializer_list<std::pair<const char *, QVariant>> params)
{
    ds.close();
    for (const auto &[nome, valor] : params)
        ds.setParam(QString::fromLatin1(nome), valor);
    ds.open();
}

// A closed or empty set, a missing column and a null all give 0, so callers can compare the result
// without checks of their own.
double numero(const data::DataSet &ds, const QString &campo)
{
    if (!ds.isActive() || ds.isEmpty())
        return 0;
    const data::Field *f = ds.findField(campo);
    return f && !f->isNull() ? f->asDouble() : 0;
}

// A CNPJ as a parameter: an empty one is no value at all, so it matches no
// client (not every client whose CNPJ is empty).
QVariant cnpjParametro(const QString &cnpj)
{
    const QString t = cnpj.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

const QStringList PerfilCliente::CamposLimite = {
    QStringLiteral("LIMITE_CREDITO"), QStringLiteral("LIMITE_PEDIDO"), QStringLiteral("LIMITE_DEBITO"),
    QStringLiteral("PEDIDOS_PENDENTES"), QStringLiteral("SALDO"), QStringLiteral("ULTIMO_BLOQUIEO"),
};
const QString PerfilCliente::LegendaRede = QStringLiteral("Limite Crédito - Rede");
const QString PerfilCliente::LegendaCliente = QStringLiteral("Limite Crédito - Cliente");
const QString PerfilCliente::LegendaDezUltimasCompras = QStringLiteral("10 Últimas Compras");
const QString PerfilCliente::LegendaUltimasCompras = QStringLiteral("Últimas Compras");
const QString PerfilCliente::PerguntaCancelar = QStringLiteral("Deseja cancelar o pedido selecionado ?");

// Both colours start as for a zero balance, until the AfterOpen methods replace them.
PerfilCliente::PerfilCliente(TDMTelemarketing &dm)
    : m_dm(dm)
    , m_corSaldoCliente(corSaldo(0))
    , m_corSaldoRede(corSaldo(0))
{
}

PerfilCliente::~PerfilCliente() = default;

void PerfilCliente::carrega(double codigoCliente, int quantidade, double codigoEmpresa, const QString &cnpj,
                            const QString &cnpjMatriz)
{
    m_cliente = codigoCliente;
    m_empresa = codigoEmpresa;
    m_cnpj = cnpj.trimmed();
    m_cnpjMatriz = cnpjMatriz.trimmed();
    // A head-office CNPJ, once trimmed, is all that marks the client as part of a network;
    // painelLimite() uses the same flag.
    m_rede = !m_cnpjMatriz.isEmpty();

    abre(m_dm.CDS_UltimasCompras,
         {{"CODIGO_CLIENTE", codigoCliente}, {"QTD", quantidade}, {"SEQUENCIAL_PEDIDO", 0.0}});
    abre(m_dm.CDS_Financeiro, {{"CODIGO_CLIENTE", codigoCliente}, {"CODIGO_EMPRESA", codigoEmpresa}});
    abre(m_dm.CDS_FinanceiroRede, {{"CODIGO_CLIENTE", codigoCliente}, {"CODIGO_EMPRESA", codigoEmpresa}});
    abreTitulos();

    // Both lists are emptied and refilled before CDS_DadosCredito opens further down, as that set
    // gets no client parameter. Without the clearing, clients of an earlier load would remain in
    // them.
    db::LimpaClausulaIn(ChaveCliente);
    db::InsereClausulaIn(ChaveCliente, codigoCliente);
    db::LimpaClausulaIn(ChaveRede);
    if (m_rede) {
        abre(m_dm.Q_MatrizFilial, {{"CGC", cnpjParametro(cnpj)}, {"CGC_MATRIZ", cnpjParametro(cnpjMatriz)}});
        for (m_dm.Q_MatrizFilial.first(); !m_dm.Q_MatrizFilial.eof(); m_dm.Q_MatrizFilial.next())
            db::InsereClausulaIn(ChaveRede, m_dm.Q_MatrizFilial.field(QStringLiteral("CODIGO_CLIENTE")).asDouble());
    } else {
        // Outside a network the list holds just this client, so it is not left empty.
        db::InsereClausulaIn(ChaveRede, codigoCliente);
    }

    abre(m_dm.CDS_DadosCredito, {});
    abre(m_dm.CDS_Bloqueio, {{"CODIGO_CLIENTE", codigoCliente}});
    abre(m_dm.CDS_Ocorrencias, {{"CODIGO_CLIENTE", codigoCliente}});
    abre(m_dm.CDS_Cliente, {{"CODIGO_CLIENTE", codigoCliente}, {"CODIGO_EMPRESA", codigoEmpresa}});
}

void PerfilCliente::abreTitulos()
{
    // Takes the two filter flags as they stand, so the user's choice carries over when another
    // client is loaded.
    abre(m_dm.CDS_TitulosReceber, {{"CODIGO_EMPRESA", m_empresa},
                                   {"CODIGO_CLIENTE", m_cliente},
                                   {"LIQUIDADOS", liquidados ? 1 : 0},
                                   {"ABERTOS", abertos ? 1 : 0}});
}

PainelLimiteCredito PerfilCliente::painelLimite() const
{
    if (m_rede)
        return {LegendaRede, &m_dm.CDS_FinanceiroRede, m_corSaldoRede};
    return {LegendaCliente, &m_dm.CDS_Financeiro, m_corSaldoCliente};
}

CorRgb PerfilCliente::corSaldo(double saldo)
{
    // Zero counts as a good balance: only a value below it is red, the rest is dark blue.
    return saldo < 0 ? CorRgb{255, 0, 0} : CorRgb{0, 0, 128};
}

void PerfilCliente::filtraLiquidados(bool marcado)
{
    // The flag is kept for the next abreTitulos(), while only this parameter is changed now;
    // client, company and the other filter stay as they were.
    liquidados = marcado;
    m_dm.CDS_TitulosReceber.close();
    m_dm.CDS_TitulosReceber.setParam(QStringLiteral("LIQUIDADOS"), marcado ? 1 : 0);
    m_dm.CDS_TitulosReceber.open();
}

void PerfilCliente::filtraAbertos(bool marcado)
{
    abertos = marcado;
    m_dm.CDS_TitulosReceber.close();
    m_dm.CDS_TitulosReceber.setParam(QStringLiteral("ABERTOS"), marcado ? 1 : 0);
    m_dm.CDS_TitulosReceber.open();
}

void PerfilCliente::reabreUltimasCompras()
{
    // No parameter is touched, so a list widened by listarTodasAsCompras() stays widened.
    m_dm.CDS_UltimasCompras.close();
    m_dm.CDS_UltimasCompras.open();
}

void PerfilCliente::listarTodasAsCompras()
{
    abre(m_dm.CDS_UltimasCompras, {{"QTD", 0}, {"SEQUENCIAL_PEDIDO", 0.0}});
}

QString PerfilCliente::legendaUltimasCompras() const
{
    // The caption follows the parameter in force, not the number of rows: after
    // listarTodasAsCompras() sets QTD to 0, the general caption is shown.
    return m_dm.CDS_UltimasCompras.param(QStringLiteral("QTD")).toInt() == 10 ? LegendaDezUltimasCompras
                                                                            : LegendaUltimasCompras;
}

std::optional<QString> PerfilCliente::filtroDescricao(const QString &texto)
{
    // Both an empty text and "0" mean no filter; "arroz" becomes "%arroz%", a match anywhere in
    // the description.
    if (texto.isEmpty() || texto == u"0")
        return std::nullopt;
    return QStringLiteral("%") + texto + QStringLiteral("%");
}

bool PerfilCliente::mostraCortes(double codigoEmpresa)
{
    abre(m_dm.Q_ParametroVenda, {{"CODIGO_EMPRESA", codigoEmpresa}});
    return numero(m_dm.Q_ParametroVenda, QStringLiteral("CORTE_AUTOMATICO_PEDIDO")) == 1;
}

std::optional<CorRgb> PerfilCliente::corSituacao(const QString &situacao)
{
    struct Cor {
        const char16_t *texto;
        CorRgb cor;
    };
    static const Cor cores[] = {
        {u"Pendente", {0x1E, 0x90, 0xFF}},     {u"Incompleto", {255, 0, 0}}, {u"Em Expedição", {0x3C, 0xB3, 0x71}},
        {u"Expedido", {0, 128, 0}},            {u"Aprovado", {0, 0, 255}},   {u"Cancelado", {0x8C, 0x00, 0x8C}},
        {u"Reprovado", {0xFF, 0x6F, 0x28}},
    };
    // Table texts must match exactly, including case and accents. "Faturado" is looked for inside
    // the text afterwards, so longer variants of it are also black; an unknown situation gives no
    // colour.
    for (const Cor &c : cores)
        if (situacao == QStringView(c.texto))
            return c.cor;
    if (situacao.contains(u"Faturado"))
        return CorRgb{0, 0, 0};
    return std::nullopt;
}

bool PerfilCliente::podeCancelar() const
{
    // The order number must be above 0, which also rules out a row whose number is null.
    return m_dm.CDS_UltimasCompras.isActive() && !m_dm.CDS_UltimasCompras.isEmpty()
        && numero(m_dm.CDS_UltimasCompras, QStringLiteral("SEQUENCIAL_PEDIDO")) > 0;
}

void PerfilCliente::cancelaPedido()
{
    if (!podeCancelar())
        return;
    if (Dialogs::confirm(PerguntaCancelar) != Dialogs::Button::Yes)
        return;
    // Read before the cancelling window opens, while the confirmed order is still the current row.
    const double pedido = numero(m_dm.CDS_UltimasCompras, QStringLiteral("SEQUENCIAL_PEDIDO"));
    try {
        // The callback may be unset; the list is then simply read again.
        if (abreCancelamento)
            abreCancelamento(pedido);
    } catch (...) {
        // The window's failure is what the user sees; the list is read
        // again all the same.
        try {
            reabreUltimasCompras();
        } catch (...) {
        }
        // Rethrows the window's error, since a failed reread was swallowed just above.
        throw;
    }
    reabreUltimasCompras();
}

void PerfilCliente::CDS_FinanceiroAfterOpen(data::DataSet &ds)
{
    // An empty result counts as a balance of 0, so the colour of the client shown before does not
    // linger.
    m_corSaldoCliente = corSaldo(numero(ds, QStringLiteral("SALDO")));
}

void PerfilCliente::CDS_FinanceiroRedeAfterOpen(data::DataSet &ds)
{
    m_corSaldoRede = corSaldo(numero(ds, QStringLiteral("SALDO")));
}

void PerfilCliente::CDS_ClienteAfterOpen(data::DataSet &ds)
{
    data::Field *cpfCnpj = ds.findField(QStringLiteral("CPF_CNPJ"));
    if (!cpfCnpj)
        return;
    data::Query q(m_dm.connection(), SqlMascaras);
    q.exec();
    // Without a row the type is empty, and like any type other than "J" or "F" it leads to an
    // empty mask. That mask is still set, replacing the previous client's.
    const QString tipo = ds.isEmpty() ? QString() : ds.field(QStringLiteral("TIPO_ENTIDADE")).asString();
    QString mascara;
    if (q.rowCount() > 0) {
        if (tipo == u"J")
            mascara = q.value(0, QStringLiteral("mascara_cnpj")).toString();
        else if (tipo == u"F")
            mascara = q.value(0, QStringLiteral("mascara_cpf")).toString();
    }
    cpfCnpj->setEditMask(mascara);
}

// Gives 0 when no order is selected, the same value podeCancelar() refuses.
double PerfilCliente::sequencialPedidoSelecionado() const
{
    return numero(m_dm.CDS_UltimasCompras, QStringLiteral("SEQUENCIAL_PEDIDO"));
}

} // namespace orvex::sales

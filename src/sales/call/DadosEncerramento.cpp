/*
 * Turns the call's datasets and the desk's context into the plain values that the ending rules and
 * the finalize dialog work on. The free functions at the top read a field leniently: a closed set
 * or a missing field gives null, 0 or empty text instead of an error. The values of dados() come
 * first, gravaCabecalho() then saves the header, and pedido() reads it again, so the order data
 * reflect the saved header. The object keeps references only, so the module, the load object and
 * the context must outlive it. Reading the order can open two limit queries on the shared module,
 * and they stay open afterwards.
 */
#include "sales/call/DadosEncerramento.h"

#include "sales/call/CargaAtendimento.h"
#include "sales/call/ContextoAtendimento.h"
#include "sales/module/TDMTelemarketing.h"
#include "data/Field.h"

namespace orvex::sales {

namespace {

// The current row's value, or a null QVariant when the set is closed, has no row or lacks the
// field. An empty set still counts while it is editing, so a first record that was not posted yet
// can be read.
QVariant valor(const data::DataSet &ds, const QString &campo)
{
    if (!ds.isActive() || (ds.isEmpty() && !ds.isEditing()))
        return {};
    const data::Field *f = ds.findField(campo);
    return f ? f->value() : QVariant();
}

// Null becomes 0, so a caller cannot tell a closed set or a missing field from a stored 0. Tests
// such as "== 1" or "> 0" on the result are then simply false.
double numero(const data::DataSet &ds, const QString &campo)
{
    const QVariant v = valor(ds, campo);
    return v.isNull() ? 0.0 : v.toDouble();
}

QString texto(const data::DataSet &ds, const QString &campo)
{
    return valor(ds, campo).toString();
}

QDateTime dataHora(const data::DataSet &ds, const QString &campo)
{
    const QVariant v = valor(ds, campo);
    return v.isNull() ? QDateTime() : v.toDateTime();
}

// The first visible row's value of the set, 0 without rows.
double primeiraLinha(const data::DataSet &ds, const QString &campo)
{
    if (!ds.isActive() || ds.recordCount() == 0)
        return 0;
    const data::Field *f = ds.findField(campo);
    if (!f)
        return 0;
    // Row 0 is addressed by number, so the set's current row plays no part. Only this row is read:
    // the totals taken this way are expected ready-made in it and are not summed here.
    const QVariant v = ds.valueAt(0, f->index());
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

DadosEncerramento::DadosEncerramento(TDMTelemarketing &dm, const CargaAtendimento &carga,
                                     const ContextoAtendimento &contexto)
    : m_dm(dm)
    , m_carga(carga)
    , m_contexto(contexto)
{
}

EncerramentoAtendimento::Dados DadosEncerramento::dados(bool remessaVisivel) const
{
    EncerramentoAtendimento::Dados d;
    d.queryState = m_dm.Query_State;
    d.sequencialPedido = numero(m_dm.CDS_Pedido, QStringLiteral("SEQUENCIAL_PEDIDO"));
    // CDS_Item is a pointer to the item set in use and may be null; null, closed and without rows
    // all count as an order without items.
    d.temItens = m_dm.CDS_Item && m_dm.CDS_Item->isActive() && m_dm.CDS_Item->recordCount() > 0;
    const data::DataSet &h = m_dm.CDS_Pedido;
    d.entrega.layoutExportacaoDados = int(numero(m_dm.Q_ParametrosVendas, QStringLiteral("LAYOUT_EXPORTACAO_DADOS")));
    d.entrega.diasMaximoEntrega = int(numero(m_dm.Q_ParametrosVendas, QStringLiteral("DIAS_MAXIMO_ENTREGA")));
    d.entrega.dataEmissao = dataHora(h, QStringLiteral("DATA_EMISSAO"));
    d.entrega.dataEntrega = dataHora(h, QStringLiteral("DATA_ENTREGA"));
    d.entrega.remessaVisivel = remessaVisivel;
    d.entrega.codigoClienteRemessa = numero(h, QStringLiteral("CODIGO_CLIENTE_REMESSA"));
    return d;
}

void DadosEncerramento::gravaCabecalho()
{
    data::DataSet &h = m_dm.CDS_Pedido;
    // A pending edit is posted first, with the values it already holds. If that post throws, the
    // FECHADO change below is never reached.
    if (h.isEditing())
        h.post();
    // The set is no longer in edit after a post, so each further change, and the state left for
    // the caller, needs its own edit().
    h.edit();
    h.field(QStringLiteral("FECHADO")).setValue(0);
    h.post();
    h.edit();
}

FinalizacaoAtendimento::DadosPedido DadosEncerramento::pedido(bool distribuicaoRede, bool existeValorAbaixoMinimo)
{
    const data::DataSet &h = m_dm.CDS_Pedido;
    FinalizacaoAtendimento::DadosPedido p;
    p.queryState = m_dm.Query_State;
    p.sequencialPedido = numero(h, QStringLiteral("SEQUENCIAL_PEDIDO"));
    p.codigoEmpresa = m_contexto.codigoEmpresa;
    const data::DataSet *itens = m_dm.CDS_Item;
    p.temItens = itens && itens->isActive() && itens->recordCount() > 0;
    p.tipoEspecieCobranca = texto(h, QStringLiteral("TIPO"));
    // Needs one of the two negotiated-quantity flags and a sales parameter above 0. With both
    // flags off the parameter is not even read, and the item list stays empty.
    p.corteAutomatico = (m_carga.vExibirQtdeNegociadaMixProduto || m_carga.vQtdeNegociadaPorItem)
        && numero(m_dm.Q_ParametrosVendas, QStringLiteral("CORTE_AUTOMATICO_PEDIDO")) > 0;
    if (p.corteAutomatico) {
        // The temporary items win only when they have rows. If that set is open with 0 rows, the
        // edition set is used instead, and if that one is closed no item is listed.
        const data::DataSet &fonte = m_dm.CDS_TempItemPedido.isActive() && m_dm.CDS_TempItemPedido.recordCount() > 0
            ? m_dm.CDS_TempItemPedido
            : m_dm.CDS_ItemPedidoEdicao;
        if (fonte.isActive()) {
            // Field positions are looked up once, before the loop. -1 marks a field the chosen set
            // does not have, and each row then gets empty text or 0 for it.
            auto indice = [&fonte](const char *campo) {
                const data::Field *f = fonte.findField(QString::fromLatin1(campo));
                return f ? f->index() : -1;
            };
            const int codigo = indice("CODIGO_PRODUTO"), descricao = indice("DESCRICAO"),
                      produto = indice("SEQUENCIAL_PRODUTO"), unidades = indice("QTDE_UN");
            // Rows are read by number, so the loop leaves the current row of a set shared with the
            // rest of the call where it was.
            for (int r = 0; r < fonte.recordCount(); ++r) {
                FinalizacaoAtendimento::ItemCorte item;
                item.codigoProduto = codigo >= 0 ? fonte.valueAt(r, codigo).toString() : QString();
                item.descricao = descricao >= 0 ? fonte.valueAt(r, descricao).toString() : QString();
                item.sequencialProduto = produto >= 0 ? fonte.valueAt(r, produto).toDouble() : 0;
                item.unidades = unidades >= 0 ? fonte.valueAt(r, unidades).toDouble() : 0;
                p.itens << item;
            }
        }
    }
    p.distribuicaoRede = distribuicaoRede;
    p.mixQuantidadePrevista = m_carga.vExibirQtdeNegociadaMixProduto;
    p.quantidadePrevista = numero(h, QStringLiteral("QUANTIDADE_PREVISTA"));
    // The expected quantity above comes from the header, this total from the first item row;
    // without an item set it is 0.
    p.totalQuantidadeItens = itens ? primeiraLinha(*itens, QStringLiteral("TOTAL_QUANTIDADE_ITEM")) : 0;

    // The limit per order: the item set's total, the client's limit (the
    // network's when the client has none), the category's and the client's
    // blocking flags, and the charge kind in use.
    p.limite.totalPedido = itens ? primeiraLinha(*itens, QStringLiteral("VALOR_TOTAL_PEDIDO")) : 0;
    // Both limits are handed over as read, 0 when absent; the choice between them is left to the
    // rule that receives them.
    p.limite.limiteCliente = numero(m_dm.CDS_Credito_Cliente, QStringLiteral("LIMITE_PEDIDO"));
    p.limite.limiteRede = numero(m_dm.CDS_Credito_Rede, QStringLiteral("LIMITE_PEDIDO"));
    const QVariant categoria = valor(h, QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"));
    // Opened only when closed. An open set keeps the parameters it was opened with, so code that
    // changes the order's category has to close it for the new flags to be read here.
    if (!m_dm.Q_Categoria_Limite.isActive()) {
        m_dm.Q_Categoria_Limite.setParam(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), categoria);
        m_dm.Q_Categoria_Limite.open();
    }
    // The same holds for the client's limit, which depends on the client, the order and the
    // category's tolerance: it is queried again only after someone closes it.
    if (!m_dm.Q_LimiteCliente.isActive()) {
        m_dm.Q_LimiteCliente.setParam(QStringLiteral("CLIENTE"), valor(h, QStringLiteral("CODIGO_CLIENTE")));
        m_dm.Q_LimiteCliente.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), valor(h, QStringLiteral("SEQUENCIAL_PEDIDO")));
        m_dm.Q_LimiteCliente.setParam(QStringLiteral("TOLERANCIA"), m_dm.toleranciaCategoria(categoria));
        m_dm.Q_LimiteCliente.open();
    }
    // Only an exact 1 blocks. No row, a null or another number reads as not blocking.
    p.limite.bloqueioPorLimiteCategoria = numero(m_dm.Q_Categoria_Limite, QStringLiteral("BLOQUEIO_POR_LIMITE")) == 1;
    p.limite.bloqueioLimiteCliente = numero(m_dm.Q_LimiteCliente, QStringLiteral("BLOQUEIO_LIMITE")) == 1;
    // The charge set decides when it has a row; closed or empty, it gives way to the TIPO of the
    // header read above.
    p.limite.tipoEspecieCobranca = m_dm.CDS_Cobranca.isActive() && !m_dm.CDS_Cobranca.isEmpty()
        ? texto(m_dm.CDS_Cobranca, QStringLiteral("TIPO"))
        : p.tipoEspecieCobranca;
    p.permiteSemFechar = m_contexto.permiteFinalizarVendaSemFecharPedido;
    p.existeValorAbaixoMinimo = existeValorAbaixoMinimo;
    return p;
}

// The part common to both uses of the dialog. Fields not set here, the order number among them,
// keep the defaults of Contexto, and the permission is turned from bool into 1 or 0.
FinalizarOcorrencia::Contexto DadosEncerramento::contextoRegistro() const
{
    FinalizarOcorrencia::Contexto c;
    c.idAtendimentoCallcenter = m_contexto.id_atendimento_callcenter;
    c.codigoEmpresa = m_contexto.codigoEmpresa;
    c.codigoCliente = m_contexto.codigo_cliente;
    c.codigoRepresentante = m_contexto.codigoRepresentante;
    c.permiteFinalizarVendaSemFecharPedido = m_contexto.permiteFinalizarVendaSemFecharPedido ? 1 : 0;
    c.ocorrenciaCancelamento = m_contexto.idTipoOcorrenciaCancelamento;
    return c;
}

FinalizarOcorrencia::Contexto DadosEncerramento::contextoFinalizar() const
{
    FinalizarOcorrencia::Contexto c = contextoRegistro();
    c.mixQuantidadePrevista = m_carga.vExibirQtdeNegociadaMixProduto;
    // Here the expected quantity is the item total of the first row, while pedido() fills its
    // field of the same name from the header's QUANTIDADE_PREVISTA. The two are not
    // interchangeable.
    c.quantidadePrevista = m_dm.CDS_Item ? primeiraLinha(*m_dm.CDS_Item, QStringLiteral("TOTAL_QUANTIDADE_ITEM")) : 0;
    return c;
}

} // namespace orvex::sales

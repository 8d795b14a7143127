/*
 * Fills in a new order header, completes and checks it before it is stored, and answers the
 * header's boxes for charge kind, category, freight, delivery place and credit. The data lives in
 * the datasets of TDMTelemarketing, while m_controles holds what the boxes should show and avisa
 * tells the screen to follow it. CDS_PedidoAfterInsert and CDS_PedidoBeforePost run numbered steps
 * whose order matters, since later ones read what earlier ones opened or wrote. Either may call
 * Abort to stop the operation. A closed or empty dataset reads as null, 0 or empty text, so an
 * unopened list looks like one with no choice made.
 */
#include "sales/order/CabecalhoPedido.h"

#include "sales/call/CargaAtendimento.h"
#include "sales/call/ContextoAtendimento.h"
#include "sales/module/TDMTelemarketing.h"

#include "core/Dialogs.h"
#include "core/EAbort.h"
#include "data/Connection.h"
#include "data/DataSetError.h"
#include "data/Field.h"
#include "data/Provider.h"
#include "data/Query.h"
#include "db/SharedRoutines.h"

#include <QDate>
#include <QStringList>

namespace orvex::sales {

namespace {

// The block history row of the client's latest date; among rows of that
// date, the highest key.
const QString SqlClienteBloqueado = QStringLiteral(
    "SELECT TIPO FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"
    " ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO DESC LIMIT 1");

// The client's default charge kind, when the condition allows it.
const QString SqlEspecieCobrancaCliente = QStringLiteral(
    "SELECT E.ID_ESPECIE_COBRANCA FROM ORVEX_FIN.ESPECIE_COBRANCA E , ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE EC"
    " WHERE EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA AND EC.CODIGO_CLIENTE = :CLIENTE AND EC.PADRAO = 1"
    " AND ORVEX_FIN.PKG_ESPECIE_COBRANCA__ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA,"
    " :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1");

// Only the number of rows is used: none means the condition has no instalments and the save stops.
const QString SqlParcelaCondicao = QStringLiteral(
    "SELECT /*PROG# 7526*/ SEQUENCIAL_CONDICAO_PAGAMENTO FROM ORVEX_VEN.PARCELA_CONDICAO"
    " WHERE SEQUENCIAL_CONDICAO_PAGAMENTO= :SEQUENCIAL_CONDICAO_PAGAMENTO");

// The key, date and user come from the server; inclui_anexo binds the other five values.
const QString SqlIncluiAnexo = QStringLiteral(
    "INSERT /*PRG# 7526*/ INTO ORVEX_FIN.ANEXO_CLIENTE (ID_ANEXO, CODIGO_CLIENTE, ANEXO, NOME_ANEXO, DATA, USUARIO,"
    " OBSERVACAO, SITUACAO_SINTEGRA) VALUES (nextval('orvex_fin.sq_anexo_cliente'), :CODIGO_CLIENTE, :ANEXO,"
    " :NOME_ANEXO, orvex.sysdate(), orvex.usuario(), :OBSERVACAO, :SITUACAO_SINTEGRA)");

// The name each stored page gets, whatever name inclui_anexo is called with.
const QString NomeAnexo = QStringLiteral("result.html");

// The value readers below go through this test, so they can be used on a list that has not been
// opened yet.
bool temLinha(const data::DataSet &ds)
{
    return ds.isActive() && !ds.isEmpty();
}

// A column of the current row; null when the dataset is closed or empty.
QVariant valor(const data::DataSet &ds, const QString &campo)
{
    if (!temLinha(ds))
        return {};
    // A column the dataset does not have also reads as null, so a misspelt name raises no error
    // here.
    const data::Field *f = ds.findField(campo);
    return f ? f->value() : QVariant();
}

// Null, a closed dataset and an unknown column all give 0, which the callers take as "none" or
// "switched off".
double numero(const data::DataSet &ds, const QString &campo)
{
    const QVariant v = valor(ds, campo);
    return v.isNull() ? 0 : v.toDouble();
}

// With no row this gives an empty text, so a comparison with a code such as "CT" simply fails.
QString texto(const data::DataSet &ds, const QString &campo)
{
    return valor(ds, campo).toString();
}

// The rule of numero for a value already in hand, such as a field of the header being saved.
double numeroDe(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

// Closes the dataset before setting its parameters so that the open fetches for the new ones. The
// current row is lost, so a caller that needs a certain row must place it again. An error from the
// open goes on to the caller.
void abre(data::DataSet &ds, std::initializer_list<std::pair<const char *, QVariant>> params)
{
    ds.close();
    for (const auto &[nome, v] : params)
        ds.setParam(QString::fromLatin1(nome), v);
    ds.open();
}

// The text a list lookup shows for `chave`: the DESCRICAO of its row.
QString textoDaLista(const data::DataSet &lista, const QString &campoChave, const QVariant &chave)
{
    if (chave.isNull() || !lista.isActive())
        return {};
    return lista.lookup({campoChave}, {chave}, QStringLiteral("DESCRICAO")).toString();
}

// A date of 0 (the empty date of the original platform, or an unreadable one).
bool dataZero(const QVariant &v)
{
    // Null is already empty, so the save has nothing to clear.
    if (v.isNull())
        return false;
    const QDateTime dt = v.toDateTime();
    // 30 December 1899 is day 0 in Delphi's date count, so a stored 0 comes back as that day.
    return !dt.isValid() || dt.date() == QDate(1899, 12, 30);
}

// The entity of a client or agent row. A missing row or an empty id stops
// with the data layer's conversion message: it is never read as entity 0,
// which would report an active entity as inactive.
double idEntidade(const QString &tabela, const QString &chave, double valorChave)
{
    const QVariant id = db::BuscaValor(tabela, QStringLiteral("id_entidade"), chave, valorChave);
    // Both cases raise DataSetError, the type verificaEntidades catches to show the message and
    // stop the save.
    if (id.isNull() || id.toString().isEmpty())
        throw data::DataSetError(QStringLiteral("'' não é um valor válido para o campo 'ID_ENTIDADE'."));
    return data::Field::convert(id, QMetaType::fromType<double>(), QStringLiteral("ID_ENTIDADE")).toDouble();
}

} // namespace

const QString CabecalhoPedido::MensagemSemEspecieCobranca = QStringLiteral(
    "Atenção! A Espécie Cobrança não está preenchida! A mesma poderá ser configurada em uma das opções abaixo: \r\n"
    "  1 - Cadastro da entidade \"Cliente\" - Aba Preferências - Sub-aba Espécie Cobrança;\r\n"
    "  2 - Cadastro da entidade \"Agente\" - Aba Preferências - Sub-aba Espécie Pagamento;\r\n"
    "  3 - Parâmetros de Telemarketing;");
const QString CabecalhoPedido::MensagemSemParcelas =
    QStringLiteral("Esta Condição de Pagamento não possui parcelas cadastradas !");
const QString CabecalhoPedido::MensagemClienteInativo = QStringLiteral(
    "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
const QString CabecalhoPedido::MensagemAgenteInativo = QStringLiteral(
    "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
const QString CabecalhoPedido::MensagemClienteBloqueado =
    QStringLiteral("Não é possível realizar esta operação com um Cliente Bloqueado!");
const QString CabecalhoPedido::MensagemNenhumConsultado = QStringLiteral("Nenhum cliente consultado!");
const QString CabecalhoPedido::MensagemNenhumHabilitado = QStringLiteral("Nenhum cliente habilitado!");
const QString CabecalhoPedido::AguardandoLink = QStringLiteral("Aguardando geração do link.");

// The network limit needs two things: a cgcMatriz that is not blank and a parameter other than 1.
// A filled cgcMatriz with 0 gives the network caption and enables distribution; the same cgcMatriz
// with 1, or one of spaces alone, gives the client's caption and disables it.
LimiteCreditoExibido limiteCreditoExibido(const QString &cgcMatriz, int ignorarLimiteCreditoMatriz)
{
    LimiteCreditoExibido l;
    l.rede = !cgcMatriz.trimmed().isEmpty() && ignorarLimiteCreditoMatriz != 1;
    l.legenda = l.rede ? QStringLiteral("Limite Crédito - Rede") : QStringLiteral("Limite Crédito - Cliente");
    l.distribuicaoRedeHabilitada = l.rede;
    return l;
}

// Chooses by the same flag as the caption, so the figures and the caption speak of the same limit.
// The result is the module's own dataset, not a copy.
data::DataSet &financeiroExibido(TDMTelemarketing &dm, const LimiteCreditoExibido &limite)
{
    return limite.rede ? dm.CDS_FinanceiroRede : dm.CDS_Financeiro;
}

CabecalhoPedido::CabecalhoPedido(TDMTelemarketing &dm, CargaAtendimento &carga, ContextoAtendimento &contexto)
    : m_dm(dm)
    , m_carga(carga)
    , m_contexto(contexto)
{
}

// Whatever is not exactly "Edit" counts as a new order, an empty state included.
bool CabecalhoPedido::insercao() const
{
    return m_dm.Query_State != u"Edit";
}

// A parameter that is null, or whose row is not loaded, reads as 0, so the options tested against
// 1 are then off.
double CabecalhoPedido::parametroVendas(const char *campo) const
{
    return numero(m_dm.Q_ParametrosVendas, QString::fromLatin1(campo));
}

// The callback is optional: with none set, the rules here run the same without a screen.
void CabecalhoPedido::avisa()
{
    if (atualizaControles)
        atualizaControles();
}

// Lets the box handlers write to an order that is only being shown. An order already in edit, or a
// closed one, is left as it is.
void CabecalhoPedido::garanteEdicao()
{
    if (m_dm.CDS_Pedido.isActive() && !m_dm.CDS_Pedido.isEditing())
        m_dm.CDS_Pedido.edit();
}

// ---- New header

void CabecalhoPedido::CDS_PedidoAfterInsert(data::DataSet &pedido)
{
    auto campo = [&pedido](const char *nome) -> data::Field & { return pedido.field(QString::fromLatin1(nome)); };

    // 1. Delivery place boxes.
    m_controles.enderecoPrincipal = true;
    // outroEndereco keeps the choice from before this insert, so a new header follows it. The
    // branches leave just one of the two address boxes on, and the place list is enabled only with
    // the other address.
    if (m_controles.outroEndereco) {
        m_controles.localEntregaHabilitado = true;
        m_controles.enderecoPrincipal = false;
    } else {
        m_controles.localEntregaHabilitado = false;
        m_controles.enderecoPrincipal = true;
    }

    // 2.
    const double cliente = numero(m_dm.CDS_ClientePedido, QStringLiteral("CODIGO_CLIENTE"));
    campo("CODIGO_REPRESENTANTE").setValue(m_contexto.codigoRepresentante);
    campo("CODIGO_CLIENTE").setValue(cliente);
    // Opened this early because steps 3 and 7 copy the sales region, LOCAL_ENTREGA and COBRANCA
    // from this row.
    abre(m_dm.CDS_Cliente, {{"CODIGO_CLIENTE", cliente}, {"CODIGO_EMPRESA", m_contexto.codigoEmpresa}});

    // 3.
    const double sequencial = db::ProximoSequencial(m_dm.connection(), QStringLiteral("ORVEX_VEN.SQ_PEDIDO"));
    const QString usuario = db::UsuarioAtual();
    // The key is drawn before the post because NUMERO_PEDIDO and the credit datasets of step 8
    // need it now. An insert that is given up leaves its number unused, as sequences do not go
    // back.
    campo("SEQUENCIAL_PEDIDO").setValue(sequencial);
    campo("CODIGO_EMPRESA").setValue(m_contexto.codigoEmpresa);
    campo("USUARIO_DIGITACAO").setValue(usuario);
    // Copied with valor, not numero, so a client without a region leaves the column null instead
    // of pointing to region 0.
    campo("SEQUENCIAL_REGIAO_VENDA").setValue(valor(m_dm.CDS_Cliente, QStringLiteral("SEQUENCIAL_REGIAO_VENDA")));

    // 4. Both dates from one reading of the server clock: two readings
    // differ for a header created at midnight.
    const QDateTime hoje(db::DataHoraServidor(m_dm.connection()).date(), QTime(0, 0));
    campo("MERCADO").setValue(QStringLiteral("I"));
    campo("SITUACAO").setValue(QStringLiteral("A"));
    campo("DATA_CHEGADA").setValue(hoje);
    campo("DATA_EMISSAO").setValue(hoje);
    campo("PERCENTUAL_FATURAMENTO").setValue(QStringLiteral("0"));
    campo("PERCENTUAL_RECEBIMENTO").setValue(QStringLiteral("0"));
    // The key's plain digits (a double printed as such would read "1.23457e+06").
    campo("NUMERO_PEDIDO").setValue(QString::number(sequencial, 'f', 0));
    campo("ORDEM_CARREGAMENTO").setValue(0);
    campo("TIPO_FRETE").setValue(QStringLiteral("C"));
    campo("DESCONTO_PROMOCIONAL").setValue(0);
    campo("DESCONTO_ESPECIAL").setValue(0);
    campo("DESCONTO_DUPLICATA").setValue(0);
    campo("PEDIDO_CLIENTE").clear();
    campo("OBS_CONT").clear();
    campo("COBRAR_FRETE_VENDA").setValue(0);

    // 5.
    carregaEspecieCobranca();
    // Has to follow steps 2 to 4: it takes the client and company from the new row, and
    // chkCobrarFreteClick reads the COBRAR_FRETE_VENDA set to 0 above.
    carregaModalidadeFrete();
    if (m_dm.CDS_ModalidadePadrao.isActive())
        campo("CODIGO_MODALIDADE_FRETE").setValue(valor(m_dm.CDS_ModalidadePadrao, QStringLiteral("CODIGO_MODALIDADE_FRETE")));

    // 6. No category: buscaCategoriasPedido told why; the loader cancels the insert.
    const double categoria = m_dm.buscaCategoriasPedido(m_contexto.codigoEmpresa, m_contexto.codigoRepresentante, cliente);
    campo("SEQUENCIAL_CATEGORIA_PEDIDO").setValue(categoria);
    if (m_dm.CDS_Categoria.isActive())
        campo("DESCRICAO_CATEGORIA").setValue(valor(m_dm.CDS_Categoria, QStringLiteral("DESCRICAO")));
    if (categoria == 0)
        Abort();

    // 7.
    campo("LOCAL_ENTREGA").setValue(valor(m_dm.CDS_Cliente, QStringLiteral("LOCAL_ENTREGA")));
    campo("COBRANCA").setValue(valor(m_dm.CDS_Cliente, QStringLiteral("COBRANCA")));
    campo("USUARIO_CRIACAO").setValue(usuario);
    // Tested first because valor gives null for a closed list, and that null would be written over
    // the field.
    if (m_dm.cds_tabelapreco.isActive())
        campo("SEQUENCIAL_TABELA_PRECO").setValue(valor(m_dm.cds_tabelapreco, QStringLiteral("SEQUENCIAL_TABELA_PRECO")));

    // 8.
    for (data::DataSet *credito : {&m_dm.CDS_Credito_Cliente, &m_dm.CDS_Credito_Rede})
        abre(*credito, {{"CODIGO_CLIENTE", campo("CODIGO_CLIENTE").value()},
                        {"SEQUENCIAL_PEDIDO", campo("SEQUENCIAL_PEDIDO").value()},
                        {"CODIGO_EMPRESA", campo("CODIGO_EMPRESA").value()}});

    // 9.
    if (m_dm.CDS_CondicaoPagamento.isActive())
        campo("SEQUENCIAL_CONDICAO_PAGAMENTO")
            .setValue(valor(m_dm.CDS_CondicaoPagamento, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")));

    // 10. The texts the three lookups show.
    const CabecalhoAtendimento &c = m_carga.cabecalho;
    // These texts are looked up by the keys held in the loader's cabecalho, while steps 6, 7 and 9
    // take their keys from buscaCategoriasPedido and the current rows. A null key or a closed list
    // leaves the text empty.
    campo("PED_DESCRICAO_CATEGORIA")
        .setValue(textoDaLista(m_dm.CDS_Categoria, QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), c.categoria));
    campo("PED_DESCRICAO_TABELA_PRECO")
        .setValue(textoDaLista(m_dm.cds_tabelapreco, QStringLiteral("SEQUENCIAL_TABELA_PRECO"), c.tabela));
    campo("PED_DESCRICAO_COND_PGTO")
        .setValue(textoDaLista(m_dm.CDS_CondicaoPagamento, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), c.condicao));
    campo("ORIGEM").setValue(QStringLiteral("T"));

    avisa();
}

// ---- Save

void CabecalhoPedido::CDS_PedidoBeforePost(data::DataSet &pedido)
{
    auto campo = [&pedido](const char *nome) -> data::Field & { return pedido.field(QString::fromLatin1(nome)); };
    // Reads the field again at each call, because step 1 may fill the kind and step 3 must see the
    // result. Null and 0 both count as no kind.
    auto semEspecie = [&] { return numeroDe(campo("ID_ESPECIE_COBRANCA").value()) == 0; };

    // 1. Charge kind default.
    if (semEspecie()) {
        // With the parameter on, the default is worked out from the order's own category.
        // Otherwise the kind in the box is used and, if that is 0, the current row of the charge
        // list.
        if (parametroVendas("BUSCA_ESPECIE_COBRANCA_VENDA") != 0) {
            const double padrao = m_dm.buscaEspecieCobrancaPadrao(
                m_contexto.codigoEmpresa, numero(m_dm.CDS_ClientePedido, QStringLiteral("CODIGO_CLIENTE")),
                numeroDe(campo("SEQUENCIAL_CATEGORIA_PEDIDO").value()),
                numero(m_dm.CDS_CondicaoPagamento, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")));
            selecionaEspecie(padrao);
            // When no default is found, padrao is 0, the field gets 0 and step 3 stops the save
            // with the message.
            campo("ID_ESPECIE_COBRANCA").setValue(numeroDe(m_controles.especieCobranca));
        } else {
            if (numeroDe(m_controles.especieCobranca) == 0)
                selecionaEspecie(valor(m_dm.CDS_Cobranca, QStringLiteral("ID_ESPECIE_COBRANCA")));
            campo("ID_ESPECIE_COBRANCA").setValue(numeroDe(m_controles.especieCobranca));
            // The payment situation depends on the kind just chosen, so the panel is brought up to
            // date as if it had been picked in the box.
            DBLookupComboBox5CloseUp(m_controles.especieCobranca);
        }
    }

    // 2. Tax registry.
    if (parametroVendas("CONSULTA_SINTEGRA") == 1)
        consultaSintegra(pedido);

    // 3.
    if (semEspecie()) {
        Dialogs::aviso(MensagemSemEspecieCobranca);
        Abort();
    }

    // 4. Condition 0 has no instalments to check.
    const double condicao = numeroDe(campo("SEQUENCIAL_CONDICAO_PAGAMENTO").value());
    if (condicao > 0) {
        data::Query q(m_dm.connection(), SqlParcelaCondicao);
        q.bind(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), condicao);
        q.exec();
        if (q.rowCount() == 0) {
            Dialogs::aviso(MensagemSemParcelas);
            Abort();
        }
    }

    // 5. Agreement.
    if (vCondicaoDescontoAcrescer != 1) {
        // Cleared instead of left alone, so an order saved earlier with an agreement does not keep
        // its values once the agreement no longer applies. The two fields are filled or emptied
        // together.
        campo("CONDICAO_DESCONTO_VALOR").clear();
        campo("CONDICAO_DESCONTO_ACRESCER").clear();
    } else {
        campo("CONDICAO_DESCONTO_VALOR").setValue(vCondicaoDescontoValor);
        campo("CONDICAO_DESCONTO_ACRESCER").setValue(vCondicaoDescontoAcrescer);
    }

    // 6.
    if (campo("PEDIDO_CLIENTE").asString().trimmed().isEmpty())
        campo("PEDIDO_CLIENTE").setValue(QStringLiteral("S/N"));

    // 7.
    verificaEntidades(pedido);

    // 8. The shipping date follows the delivery date.
    data::Field &entrega = campo("DATA_ENTREGA");
    // Copied only when the delivery date changed, so a shipping date set apart from it survives
    // other edits. Delivery moved from the 10th to the 12th sets shipping to the 12th; delivery
    // left at the 10th does not touch it.
    if (!data::Provider::sameValue(entrega.oldValue(), entrega.value()))
        campo("DATA_EMBARQUE").setValue(entrega.value());
    // Comes after the copy, so that a zero date taken over from DATA_ENTREGA is cleared as well as
    // one already in the row.
    if (dataZero(campo("DATA_EMBARQUE").value()))
        campo("DATA_EMBARQUE").clear();
}

// Checks the client and then the agent, and stops at the first one that fails, so one message at
// most is shown. Each message comes before its Abort, which ends the save.
void CabecalhoPedido::verificaEntidades(data::DataSet &pedido)
{
    const struct {
        const char *campo;
        const char *tabela;
        const char *chave;
        const QString &mensagem;
    } entidades[] = {
        {"CODIGO_CLIENTE", "ORVEX_FIN.Cliente", "codigo_cliente", MensagemClienteInativo},
        {"CODIGO_REPRESENTANTE", "ORVEX_FIN.representante", "codigo_representante", MensagemAgenteInativo},
    };
    for (const auto &e : entidades) {
        const double codigo = numeroDe(pedido.field(QString::fromLatin1(e.campo)).value());
        // With no code in the row there is no entity to look up, and the other check still runs.
        if (codigo == 0)
            continue;
        double id = 0;
        // A client or agent without an entity id ends like an inactive one, with a message and an
        // Abort, but the message tells the two cases apart.
        try {
            id = idEntidade(QString::fromLatin1(e.tabela), QString::fromLatin1(e.chave), codigo);
        } catch (const data::DataSetError &erro) {
            Dialogs::error(erro.message());
            Abort();
        }
        if (db::EntidadeAtiva(id) != 1) {
            Dialogs::error(e.mensagem);
            Abort();
        }
    }
}

// Takes one of two ways. If neither the agent nor the client has COMPOSICAO "R", the registry is
// asked directly and the answer is left in vResult, vResultadoConsulta and vHTMLStream, with no
// Abort here whatever it says. If either has "R", the consultation goes through the janelaMarchant
// window, which can stop the save.
void CabecalhoPedido::consultaSintegra(data::DataSet &pedido)
{
    abre(m_dm.Q_Representante, {{"CODIGO_REPRESENTANTE", pedido.field(QStringLiteral("CODIGO_REPRESENTANTE")).value()}});
    abre(m_dm.Q_ClienteSintegra, {{"CODIGO_CLIENTE", pedido.field(QStringLiteral("CODIGO_CLIENTE")).value()}});
    const bool composicaoR = texto(m_dm.Q_Representante, QStringLiteral("COMPOSICAO")) == u"R"
        || texto(m_dm.Q_ClienteSintegra, QStringLiteral("COMPOSICAO")) == u"R";

    if (!composicaoR) {
        // Emptied first, so a page from an earlier consultation does not pass for this client's
        // when none is made now.
        vHTMLStream.clear();
        // The network row is preferred when it has an INSCRICAO_ESTADUAL. All three values come
        // from the one row chosen, so a registration is not paired with the state of another row.
        data::DataSet &origem = texto(m_dm.CDS_Credito_Rede, QStringLiteral("INSCRICAO_ESTADUAL")).isEmpty()
            ? m_dm.CDS_Credito_Cliente
            : m_dm.CDS_Credito_Rede;
        uf = texto(origem, QStringLiteral("UF"));
        ie = texto(origem, QStringLiteral("INSCRICAO_ESTADUAL"));
        tipo_pessoa = texto(origem, QStringLiteral("TIPO_PESSOA"));
        // The exemption is tested before the factory runs, so no consultation object is made for
        // an exempt client. A factory that is not set, or that returns null, also means no query,
        // and the save goes on.
        if (!dispensaConsultaIE(tipo_pessoa, ie, uf, ChamadorConsultaIE::CabecalhoPedido) && fabricaConsultaIE) {
            std::unique_ptr<ConsultaIE> consulta = fabricaConsultaIE();
            if (consulta) {
                const ResultadoConsultaIE r = consulta->ConsultarIE(uf, ie);
                vResult = r.codigo;
                vResultadoConsulta = r.resultadoPesquisa;
                vHTMLStream = r.pagina;
            }
        }
        return;
    }

    // This way needs its own parameter besides CONSULTA_SINTEGRA, and a window to call. Lacking
    // either, the save goes on without a consultation.
    if (parametroVendas("CONSULTA_SINTEGRA_MARCHANT") != 1 || !janelaMarchant)
        return;
    PedidoMarchant p;
    p.sequencialPedido = numeroDe(pedido.field(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
    p.codigoCliente = numeroDe(pedido.field(QStringLiteral("CODIGO_CLIENTE")).value());
    p.codigoRepresentante = numeroDe(pedido.field(QStringLiteral("CODIGO_REPRESENTANTE")).value());
    p.codigoEmpresa = numeroDe(pedido.field(QStringLiteral("CODIGO_EMPRESA")).value());
    // The second argument lets the window store a page as a client attachment without knowing this
    // class or its SQL.
    const ResultadoMarchant r = janelaMarchant(p, anexoSintegra());
    // Consulting nobody stops the save. Having consulted but found nobody enabled, below, only
    // warns and lets it go on.
    if (r.consultou == 0) {
        Dialogs::aviso(MensagemNenhumConsultado);
        Abort();
    }
    if (r.habilitados == 0)
        Dialogs::aviso(MensagemNenhumHabilitado);
}

// ---- Blocked client

bool CabecalhoPedido::clienteBloqueado(double codigoCliente)
{
    // Kind "CT" skips the block test. The type is read from the current row of the charge list, so
    // selecionaEspecie must have placed it on the order's kind before.
    if (texto(m_dm.CDS_Cobranca, QStringLiteral("TIPO")) == u"CT")
        return false;
    data::Query q(m_dm.connection(), SqlClienteBloqueado);
    q.bind(QStringLiteral("CODIGO_CLIENTE"), codigoCliente);
    q.exec();
    // A client without history is not blocked, and neither is one whose "B" row is followed by a
    // later row of another type, since the query returns only the newest.
    if (q.rowCount() > 0 && q.value(0, 0).toString() == u"B") {
        Dialogs::error(MensagemClienteBloqueado);
        return true;
    }
    return false;
}

// ---- Charge kinds

double CabecalhoPedido::especiePadrao() const
{
    // 0 stands for no default, and reabreCobranca passes it on as the ID_ESPECIE_COBRANCA
    // parameter.
    if (parametroVendas("BUSCA_ESPECIE_COBRANCA_VENDA") == 0)
        return 0;
    // The category is the current row of its list, not the order's field: in a new header this
    // runs at step 5, before step 6 fills that field. The save uses the order's field instead.
    return m_dm.buscaEspecieCobrancaPadrao(
        m_contexto.codigoEmpresa, numero(m_dm.CDS_ClientePedido, QStringLiteral("CODIGO_CLIENTE")),
        numero(m_dm.CDS_Categoria, QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")),
        numero(m_dm.CDS_CondicaoPagamento, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")));
}

// Reopening loses the row the list stood on, so both callers go on to selecionaEspecie to place it
// again.
void CabecalhoPedido::reabreCobranca(double padrao)
{
    abre(m_dm.CDS_Cobranca,
         {{"CODIGO_CLIENTE", numero(m_dm.CDS_ClientePedido, QStringLiteral("CODIGO_CLIENTE"))},
          {"CODIGO_REPRESENTANTE", numero(m_dm.CDS_Agente, QStringLiteral("CODIGO_REPRESENTANTE"))},
          {"SEQUENCIAL_CONDICAO_PAGAMENTO", numero(m_dm.CDS_CondicaoPagamento, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))},
          {"ID_ESPECIE_COBRANCA", padrao}});
}

// Changes what the box shows and the list's row, but not the order: ID_ESPECIE_COBRANCA is written
// by the callers or at the save. A null key empties the box and leaves the list where it stands.
void CabecalhoPedido::selecionaEspecie(const QVariant &chave)
{
    m_controles.especieCobranca = chave.isNull() ? QVariant() : QVariant(chave.toDouble());
    // The lookup's list follows the key it shows, as "the current row".
    if (!chave.isNull() && m_dm.CDS_Cobranca.isActive())
        m_dm.CDS_Cobranca.locate(QStringLiteral("ID_ESPECIE_COBRANCA"), chave.toDouble());
}

// Opens the charge list and then chooses its row. With the parameter on, that is the computed
// default. Otherwise it is the client's own default kind if the payment condition allows it, or
// else the row the list stands on after opening.
void CabecalhoPedido::carregaEspecieCobranca()
{
    const bool busca = parametroVendas("BUSCA_ESPECIE_COBRANCA_VENDA") != 0;
    const double padrao = especiePadrao();
    reabreCobranca(padrao);

    if (busca) {
        selecionaEspecie(padrao);
    } else {
        data::Query q(m_dm.connection(), SqlEspecieCobrancaCliente);
        q.bind(QStringLiteral("CLIENTE"), numero(m_dm.CDS_ClientePedido, QStringLiteral("CODIGO_CLIENTE")));
        q.bind(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
               numero(m_dm.CDS_CondicaoPagamento, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")));
        q.exec();
        selecionaEspecie(q.rowCount() > 0 ? q.value(0, 0)
                                          : valor(m_dm.CDS_Cobranca, QStringLiteral("ID_ESPECIE_COBRANCA")));
    }
    avisa();
}

// The order of the two calls matters: the first moves the charge list to the key, and the second
// reads TIPO from that row.
void CabecalhoPedido::DBLookupComboBox5CloseUp(const QVariant &chave)
{
    selecionaEspecie(chave);
    exibeSituacaoPagamento();
}

void CabecalhoPedido::especieEscolhida(const QVariant &chave)
{
    // Without this a kind the agent picks would be lost: the save fills
    // only an empty kind.
    if (!chave.isNull() && m_dm.CDS_Pedido.isActive()) {
        garanteEdicao();
        m_dm.CDS_Pedido.field(QStringLiteral("ID_ESPECIE_COBRANCA")).setValue(chave.toDouble());
    }
    // Also runs for a null key, which empties the box but leaves the kind stored in the order.
    DBLookupComboBox5CloseUp(chave);
}

// The payment situation is shown for kind "CT" alone. An order of that kind whose situation text
// is still empty shows AguardandoLink in its place.
void CabecalhoPedido::exibeSituacaoPagamento()
{
    if (!m_dm.CDS_Cobranca.isActive())
        return;
    if (texto(m_dm.CDS_Cobranca, QStringLiteral("TIPO")) != u"CT") {
        m_controles.situacaoPagamentoVisivel = false;
    } else {
        m_controles.situacaoPagamentoVisivel = true;
        m_controles.situacaoPagamento = texto(m_dm.CDS_Pedido, QStringLiteral("DESCRICAO_CARTAO_SITUACAO"));
        if (m_controles.situacaoPagamento.isEmpty())
            m_controles.situacaoPagamento = AguardandoLink;
    }
    avisa();
}

// ---- Category

void CabecalhoPedido::DBLookupComboBox3CloseUp(const QVariant &chave, const QString &textoLookup)
{
    // An empty choice changes nothing: the order keeps its category, and
    // ultimaCategoriaSelecionada stays as it was.
    if (chave.isNull())
        return;
    data::DataSet &pedido = m_dm.CDS_Pedido;
    const double categoria = chave.toDouble();
    if (pedido.isEditing()) {
        data::Field &f = pedido.field(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"));
        // Null is tested apart from the number, so that a key of 0 is not mistaken for the value
        // of an empty field.
        if (f.isNull() || f.asDouble() != categoria)
            f.setValue(categoria);
        pedido.field(QStringLiteral("PED_DESCRICAO_CATEGORIA")).setValue(textoLookup);
    }
    // The default kind depends on the category, so the list is fetched again and the order's kind
    // replaced, even one the agent had picked. The new category has to be in the order by now,
    // since the call below reads it from there.
    if (parametroVendas("BUSCA_ESPECIE_COBRANCA_VENDA") == 1) {
        const double padrao = m_dm.buscaEspecieCobrancaPadrao(
            m_contexto.codigoEmpresa, numero(m_dm.CDS_ClientePedido, QStringLiteral("CODIGO_CLIENTE")),
            numero(pedido, QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")),
            numero(m_dm.CDS_CondicaoPagamento, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")));
        reabreCobranca(padrao);
        selecionaEspecie(padrao);
        if (pedido.isEditing())
            pedido.field(QStringLiteral("ID_ESPECIE_COBRANCA")).setValue(padrao);
        avisa();
    }
    // Recorded last, so if a step above throws, DBLookupComboBox3Exit still sees a difference and
    // tries again.
    m_carga.ultimaCategoriaSelecionada = categoria;
}

void CabecalhoPedido::DBLookupComboBox3Exit(const QVariant &chave, const QString &textoLookup)
{
    // Null counts as 0 here. If the last category was 5, an emptied box gets past the comparison,
    // but DBLookupComboBox3CloseUp then returns at once. After a choice already handled by the
    // close-up the two numbers agree and nothing runs twice.
    const double atual = chave.isNull() ? 0 : chave.toDouble();
    if (db::numberText(atual) == db::numberText(m_carga.ultimaCategoriaSelecionada))
        return;
    try {
        DBLookupComboBox3CloseUp(chave, textoLookup);
    } catch (...) {
        // Leaving the box never stops the agent.
    }
}

// ---- Freight

void CabecalhoPedido::carregaModalidadeFrete()
{
    data::DataSet &pedido = m_dm.CDS_Pedido;
    data::DataSet &modos = m_dm.CDS_ModalidadePadrao;
    abre(modos, {{"CODIGO_CLIENTE", valor(pedido, QStringLiteral("CODIGO_CLIENTE"))},
                 {"CODIGO_EMPRESA", valor(pedido, QStringLiteral("CODIGO_EMPRESA"))}});
    // A new order takes the first mode of the list. An order being altered moves the list to its
    // own mode or, having none, leaves it where it opened.
    if (!modos.isEmpty()) {
        if (insercao())
            modos.first();
        else if (const QVariant modo = valor(pedido, QStringLiteral("CODIGO_MODALIDADE_FRETE")); !modo.isNull())
            modos.locate(QStringLiteral("CODIGO_MODALIDADE_FRETE"), modo); // the lookup shows the order's mode
    }
    m_controles.freteVisivel = parametroVendas("UTILIZA_FRETE_PEDIDO") == 1;
    // Called once the list's row is settled, as it reads the mode from there. It may set
    // COBRAR_FRETE_VENDA to 0, which chkCobrarFreteClick then reads. In the reverse order the
    // freight value could stay editable for a mode that does not allow charging.
    dblkModalidadeFreteCloseUp();
    chkCobrarFreteClick();
}

void CabecalhoPedido::dblkModalidadeFreteCloseUp()
{
    const double modo = numero(m_dm.CDS_ModalidadePadrao, QStringLiteral("CODIGO_MODALIDADE_FRETE"));
    // Mode 0, which is also what an empty list reads as, and mode 3 leave charging to the agent
    // and write nothing. With another mode, such as 1, the order goes into edit, flag and value
    // become 0, and the box is disabled.
    if (modo != 0 && modo != 3) {
        garanteEdicao();
        m_dm.CDS_Pedido.field(QStringLiteral("COBRAR_FRETE_VENDA")).setValue(0);
        m_dm.CDS_Pedido.field(QStringLiteral("VALOR_FRETE")).setValue(0);
        m_controles.cobrarFreteHabilitado = false;
    } else {
        m_controles.cobrarFreteHabilitado = true;
    }
    avisa();
}

void CabecalhoPedido::chkCobrarFreteClick()
{
    data::DataSet &pedido = m_dm.CDS_Pedido;
    const bool marcado = numero(pedido, QStringLiteral("COBRAR_FRETE_VENDA")) == 1;
    m_controles.valorFreteEditavel = marcado;
    // Unlike dblkModalidadeFreteCloseUp, this does not put the order into edit, so showing a
    // stored order does not change it. While it is being edited, a value of 50 with the flag off
    // becomes 0.
    if (!marcado && pedido.isEditing() && numero(pedido, QStringLiteral("VALOR_FRETE")) > 0)
        pedido.field(QStringLiteral("VALOR_FRETE")).setValue(0);
    avisa();
}

// ---- Delivery place

void CabecalhoPedido::ckbOutroEnderecoClick(bool marcado)
{
    m_controles.outroEndereco = marcado;
    if (marcado) {
        // Fetched at each check for the client of the current call, so the list does not show the
        // places of an earlier client.
        abre(m_dm.CDS_LocalEntrega, {{"CODIGO_CLIENTE", m_contexto.codigo_cliente}});
        m_controles.localEntregaHabilitado = true;
        m_controles.enderecoPrincipal = false;
    } else {
        // enderecoPrincipal is left alone here, which lets ckbEnderecoPrincipalClick set it first
        // and then call this with false without losing it.
        m_controles.localEntregaHabilitado = false;
    }
    avisa();
}

void CabecalhoPedido::ckbEnderecoPrincipalClick(bool marcado)
{
    // An order being altered keeps its delivery place.
    if (!marcado || !insercao())
        return;
    m_controles.enderecoPrincipal = true;
    ckbOutroEnderecoClick(false);
    garanteEdicao();
    // Cleared so that a place picked earlier is not stored with an order that goes to the main
    // address.
    m_dm.CDS_Pedido.field(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).clear();
    avisa();
}

// ---- Credit panels

LimiteCreditoExibido CabecalhoPedido::exibeLimiteCredito()
{
    data::DataSet &cliente = m_dm.CDS_Cliente;
    // Opened only when closed, so a client row already loaded serves without another query.
    if (!cliente.isActive())
        abre(cliente, {{"CODIGO_CLIENTE", m_contexto.codigo_cliente}, {"CODIGO_EMPRESA", m_contexto.codigoEmpresa}});
    // A null flag becomes 0, so the network limit is ignored only where the client's row says 1.
    // It is kept in the loader as well as used on the next line.
    m_carga.IgnorarLimiteCreditoMatriz = static_cast<int>(numero(cliente, QStringLiteral("IGNORAR_LIMITE_CREDITO_MATRIZ")));
    m_controles.limiteCredito = limiteCreditoExibido(m_contexto.cgc_matriz, m_carga.IgnorarLimiteCreditoMatriz);
    avisa();
    return m_controles.limiteCredito;
}

LimiteCreditoExibido CabecalhoPedido::atualizaLimiteCredito()
{
    data::DataSet &cliente = m_dm.CDS_Cliente;
    if (!cliente.isActive())
        abre(cliente, {{"CODIGO_CLIENTE", m_contexto.codigo_cliente}, {"CODIGO_EMPRESA", m_contexto.codigoEmpresa}});
    m_carga.IgnorarLimiteCreditoMatriz = static_cast<int>(numero(cliente, QStringLiteral("IGNORAR_LIMITE_CREDITO_MATRIZ")));
    // Both are fetched again, whichever one is shown, so financeiroExibido finds current figures
    // on either side. exibeLimiteCredito, by contrast, settles the panel without touching them.
    for (data::DataSet *ds : {&m_dm.CDS_Financeiro, &m_dm.CDS_FinanceiroRede})
        abre(*ds, {{"CODIGO_CLIENTE", m_contexto.codigo_cliente}, {"CODIGO_EMPRESA", m_contexto.codigoEmpresa}});
    m_controles.limiteCredito = limiteCreditoExibido(m_contexto.cgc_matriz, m_carga.IgnorarLimiteCreditoMatriz);
    avisa();
    return m_controles.limiteCredito;
}

// ---- Tax registry attachment

void CabecalhoPedido::inclui_anexo(const QString &nomeAnexo, const QString &observacao, const QString &situacaoSintegra,
                                   double codigoCliente)
{
    Q_UNUSED(nomeAnexo);
    data::Query q(m_dm.connection(), SqlIncluiAnexo);
    q.bind(QStringLiteral("CODIGO_CLIENTE"), codigoCliente);
    // The page is taken from vHTMLStream, not from an argument, so it must be set before the call,
    // as consultaSintegra and the function from anexoSintegra do.
    q.bind(QStringLiteral("ANEXO"), vHTMLStream);
    q.bind(QStringLiteral("NOME_ANEXO"), NomeAnexo);
    q.bind(QStringLiteral("OBSERVACAO"), observacao);
    q.bind(QStringLiteral("SITUACAO_SINTEGRA"), situacaoSintegra);
    q.exec();
}

AnexoSintegra CabecalhoPedido::anexoSintegra()
{
    // The function keeps a pointer to this object, so it must not be called once the object is
    // gone. Each call puts its page in vHTMLStream, where inclui_anexo looks for it, and the last
    // page stays there afterwards.
    return [this](double codigoCliente, const QByteArray &pagina, const QString &observacao, const QString &situacao) {
        vHTMLStream = pagina;
        inclui_anexo(NomeAnexo, observacao, situacao, codigoCliente);
    };
}

} // namespace orvex::sales

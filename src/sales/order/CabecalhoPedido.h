#pragma once

#include "sales/taxregistry/ConsultaSintegra.h"
#include "sales/module/TelemarketingOwner.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

namespace orvex::data {
class DataSet;
}

namespace orvex::sales {

class CargaAtendimento;
class TDMTelemarketing;
struct ContextoAtendimento;

// Which credit figures a call shows: the network's, for a branch of a
// network that does not ignore its head office's limit, else the client's.
struct LimiteCreditoExibido {
    bool rede = false;
    // Caption of both limit panels.
    QString legenda;
    // The limit fields of the profile panel read CDS_FinanceiroRede (rede)
    // or CDS_Financeiro.
    bool distribuicaoRedeHabilitada = false;
};

// The decision of exibeLimiteCredito, for any panel that shows the limits:
// `cgcMatriz` is the client's head-office CNPJ (empty: none).
LimiteCreditoExibido limiteCreditoExibido(const QString &cgcMatriz, int ignorarLimiteCreditoMatriz);
// The limit dataset the profile panel reads for that decision.
data::DataSet &financeiroExibido(TDMTelemarketing &dm, const LimiteCreditoExibido &limite);

// What the header controls of the call screen show; the form applies it
// whenever the rule object says it changed (atualizaControles).
struct ControlesCabecalho {
    // "Endereço Principal" / "Outro" and the delivery-place lookup.
    bool enderecoPrincipal = true;
    bool outroEndereco = false;
    bool localEntregaHabilitado = false;
    // "Cobrar Frete do Cliente", the "Valor do Frete " caption and the value
    // entry (UTILIZA_FRETE_PEDIDO = 1); the box enabled; the entry editable.
    bool freteVisivel = false;
    bool cobrarFreteHabilitado = true;
    bool valorFreteEditavel = false;
    // The key the "Espécie Cobrança" lookup shows (null: none).
    QVariant especieCobranca;
    // The "Situação Pagamento" line (only for a card charge kind) and its text.
    bool situacaoPagamentoVisivel = false;
    QString situacaoPagamento;
    // The limit panels.
    LimiteCreditoExibido limiteCredito;
};

// The order header rules of a call: the defaults of a new header, the checks
// run at every save, the charge kinds, freight, delivery place, card payment
// line and credit panels. Installed as the owner of the call's data module
// (or called by the owner's handlers of the same name), so every insert and
// post of CDS_Pedido runs CDS_PedidoAfterInsert / CDS_PedidoBeforePost.
//
// Refusals show their message through Dialogs and throw EAbort, leaving the
// header unsaved and in edit; database errors propagate.
class CabecalhoPedido : public TelemarketingOwner {
public:
    CabecalhoPedido(TDMTelemarketing &dm, CargaAtendimento &carga, ContextoAtendimento &contexto);

    Kind ownerKind() const override { return Kind::Atendimento; }

    // New header: keys, users, dates (one read of the server clock), fixed
    // values, charge kinds, freight mode, category (none: EAbort after the
    // category message), table, condition and their texts, credit data.
    void CDS_PedidoAfterInsert(data::DataSet &pedido) override;
    // Save: charge kind default, tax registry, charge kind present,
    // condition with instalments, agreement, "S/N" reference, active client
    // and agent, shipping date.
    void CDS_PedidoBeforePost(data::DataSet &pedido) override;

    // True, after the error message, when the client's latest block-history
    // row is a block; false at once for a card charge kind.
    bool clienteBloqueado(double codigoCliente);

    // Reopens CDS_Cobranca for the client, agent and condition (plus the
    // default kind) and selects the default in the charge-kind lookup.
    void carregaEspecieCobranca();
    // Reopens CDS_ModalidadePadrao, selects its first row in "Insert", and
    // sets the freight controls.
    void carregaModalidadeFrete();
    // "Modalidade Frete" closed on the current row of CDS_ModalidadePadrao.
    void dblkModalidadeFreteCloseUp();
    // "Cobrar Frete do Cliente" clicked (its state is COBRAR_FRETE_VENDA).
    void chkCobrarFreteClick();

    // "Categoria" closed on / left with `chave` (null: none).
    void DBLookupComboBox3CloseUp(const QVariant &chave, const QString &texto);
    void DBLookupComboBox3Exit(const QVariant &chave, const QString &texto);
    // "Espécie Cobrança" closed on `chave`.
    void DBLookupComboBox5CloseUp(const QVariant &chave);
    // The agent chose `chave` in "Espécie Cobrança": the header takes it,
    // then the close-up runs.
    void especieEscolhida(const QVariant &chave);
    void exibeSituacaoPagamento();

    // "Outro" / "Endereço Principal" ticked or unticked.
    void ckbOutroEnderecoClick(bool marcado);
    void ckbEnderecoPrincipalClick(bool marcado);

    // Reads IgnorarLimiteCreditoMatriz and chooses the limit panels.
    LimiteCreditoExibido exibeLimiteCredito();
    // The same reading, and the client and network limits read again.
    LimiteCreditoExibido atualizaLimiteCredito();

    // Stores the result page (vHTMLStream) as an attachment of the client,
    // named "result.html" (nomeAnexo is not used), by the login, now.
    void inclui_anexo(const QString &nomeAnexo, const QString &observacao, const QString &situacaoSintegra,
                      double codigoCliente);
    // inclui_anexo as the batch window calls it, with the page it read.
    AnexoSintegra anexoSintegra();

    const ControlesCabecalho &controles() const { return m_controles; }

    // Hooks: the tax registry checker and the batch window (empty: that
    // check is not run), and the form's refresh of the header controls.
    FabricaConsultaIE fabricaConsultaIE;
    JanelaMarchant janelaMarchant;
    std::function<void()> atualizaControles;

    // The agreement of the order's condition (set by the price rules).
    double vCondicaoDescontoValor = 0;
    double vCondicaoDescontoAcrescer = 0;

    // The last tax registry check of the header.
    QString uf, ie, tipo_pessoa, vResultadoConsulta;
    int vResult = -1;
    QByteArray vHTMLStream;

    static const QString MensagemSemEspecieCobranca;
    static const QString MensagemSemParcelas;
    static const QString MensagemClienteInativo;
    static const QString MensagemAgenteInativo;
    static const QString MensagemClienteBloqueado;
    static const QString MensagemNenhumConsultado;
    static const QString MensagemNenhumHabilitado;
    static const QString AguardandoLink;

private:
    bool insercao() const;
    double parametroVendas(const char *campo) const;
    double especiePadrao() const;
    // Selects `chave` in the charge-kind lookup (and its row of CDS_Cobranca).
    void selecionaEspecie(const QVariant &chave);
    void reabreCobranca(double especiePadrao);
    void consultaSintegra(data::DataSet &pedido);
    void verificaEntidades(data::DataSet &pedido);
    void garanteEdicao();
    void avisa();

    TDMTelemarketing &m_dm;
    CargaAtendimento &m_carga;
    ContextoAtendimento &m_contexto;
    ControlesCabecalho m_controles;
};

} // namespace orvex::sales

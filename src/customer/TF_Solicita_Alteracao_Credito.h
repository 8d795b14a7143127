#pragma once

#include "framework/TCF_DetailGrid7.h"

class QGroupBox;
class QLabel;

namespace orvex {
class DBEdit;
class DBLabel;
namespace data {
class DataSet;
}
namespace sales {
class SolicitacaoCredito;
}
} // namespace orvex

namespace orvex::customer {

// "Detalhes Solicitação Limite de Crédito": the agent asks the credit
// department for a new credit limit of a client. Shows the client's
// identification and credit situation; the requested value and the reason
// are the only entries. "&Grava" (button or menu) saves the request and
// closes; closing otherwise discards it. There is no "&Novo".
//
// The caller creates the window, calls dadosCliente, shows it modally and
// releases it.
class TF_Solicita_Alteracao_Credito : public TCF_DetailGrid7 {
    Q_OBJECT
    // Declared first: the dataset references below are bound to its datasets.
    sales::SolicitacaoCredito *const m_regras;

public:
    explicit TF_Solicita_Alteracao_Credito(QWidget *parent = nullptr);
    ~TF_Solicita_Alteracao_Credito() override;

    // Prepares a new request for the client (see SolicitacaoCredito).
    // Database errors reach the caller.
    void dadosCliente(double ACodigoCliente);

    sales::SolicitacaoCredito &regras() const { return *m_regras; }
    data::DataSet &CDS_SolicitarCredito;
    data::DataSet &Q_SituacaoCliente;

    // ---- Components
    DBEdit *DBE_Codigo;
    QLabel *lblCGC;
    DBEdit *DBE_CGC;
    QLabel *lblRazaoSocial;
    DBEdit *DBE_RazaoSocial;
    QLabel *lblNomeFantasia;
    DBEdit *DBE_NomeFantasia;
    QLabel *lblValorSolicitado;
    DBEdit *DBE_ValorSolicitado;
    QLabel *lblMotivo;
    DBEdit *DBE_Motivo;

    QGroupBox *grpSituacaoCliente;
    QLabel *lblCliente;
    QLabel *lblRede;
    DBLabel *DBT_LimitePedido;
    DBLabel *DBT_LimitePedidoRede;
    DBLabel *DBT_LimiteCredito;
    DBLabel *DBT_LimiteCreditoRede;
    DBLabel *DBT_Tolerancia;
    DBLabel *DBT_ToleranciaRede;
    DBLabel *DBT_Debito;
    DBLabel *DBT_DebitoRede;
    DBLabel *DBT_PedidosPendentes;
    DBLabel *DBT_PedidosPendentesRede;
    DBLabel *DBT_Saldo;
    DBLabel *DBT_SaldoRede;
    DBLabel *DBT_DescricaoSituacao;

    QGroupBox *grpEstaSolicitacao;
    DBLabel *DBT_InfoSituacao;
    DBLabel *DBT_Usuario;
    DBLabel *DBT_DataSituacao;
    DBLabel *DBT_UsuarioAprovacao;

    // The longest reason the table keeps.
    static constexpr int TamanhoMotivo = 128;

protected:
    void FormShow() override;

private:
    void criaComponentes();
    QGroupBox *criaSituacaoCliente(QWidget *parent);
    QGroupBox *criaEstaSolicitacao(QWidget *parent);
    void B_GravaClick();
    // Puts the captions and the document mask the rules chose on screen.
    void aplicaTipoPessoa();
    // Shows or hides the whole "Rede" column.
    void exibeDadosRede();

    QList<QWidget *> m_colunaRede;
};

} // namespace orvex::customer

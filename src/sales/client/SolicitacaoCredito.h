#pragma once

#include "data/DataSet.h"

#include <QObject>
#include <QString>

namespace orvex::sales {

// A credit limit change request for one client: the new pending row of
// ORVEX_FIN.LIMITE_SOLICITACAO with the client's identification, and the
// client's current credit situation. The window only shows what this class
// holds and decides; evaluation and approval happen outside the module.
//
// Every statement runs on the primary connection; database errors reach the
// caller unchanged.
class SolicitacaoCredito : public QObject {
public:
    explicit SolicitacaoCredito(QObject *parent = nullptr);
    ~SolicitacaoCredito() override;

    // Q_SolicitarCredito: the requests of the parameter CODIGO_CLIENTE with
    // the client's person type, CNPJ/CPF and names (shown, never written).
    // Key ID_LIMITE_SOLICITACAO; a post is written at once.
    data::DataSet CDS_SolicitarCredito;
    // One row: the client's credit situation (parameters CODIGO_CLIENTE and
    // SEQUENCIAL_CATEGORIA_PEDIDO, the category giving the tolerance).
    data::DataSet Q_SituacaoCliente;

    // The captions of the identification, by person type.
    struct RotulosPessoa {
        QString documento = QStringLiteral("CNPJ ");
        QString nome = QStringLiteral("Razão Social ");
        bool operator==(const RotulosPessoa &) const = default;
    };
    const RotulosPessoa &rotulos() const { return m_rotulos; }

    // Starts a new request for the client: reopens the request dataset
    // empty, inserts a row (key from ORVEX_FIN.SQ_LIMITE_SOLICITACAO, DATA
    // the server's time, USUARIO the login, SITUACAO "P", ORIGEM "TE"), sets
    // the client and fills its data (DBE_CodigoExit). The row stays in insert
    // until grava() or descarta(); a sequence value is spent either way.
    void dadosCliente(double ACodigoCliente);
    // Copies CGC, RAZAO_SOCIAL and NOME_FANTAZIA of the request's client
    // into the row and adjusts the captions to its person type. A client
    // that does not exist leaves the three empty and the captions as they are.
    void DBE_CodigoExit();
    // "F": "CPF ", "Nome " and the CPF mask on CGC; "J": "CNPJ ",
    // "Razão Social " and the CNPJ mask; any other type changes nothing.
    void ajustaTipoPessoa(const QString &tipoPessoa);

    // What the window does when it is shown: opens the situation of the
    // request's client without an order category (tolerance 0) and adjusts
    // the captions to the person type the request dataset holds.
    void abreSituacao();
    // Whether the "Rede" values apply: the client has a head-office CNPJ.
    bool exibeDadosRede() const;

    // Writes the request being inserted (nothing when none is). Throws
    // DatabaseError/DataSetError with the row still in insert.
    void grava();
    // Drops the request not saved and closes the request dataset.
    void descarta();

    // The caption of a request status: "P" "Pendente", "E" "Em Avaliação",
    // "A" "Aprovado", "C" "Recusada", anything else empty.
    static QString infoSituacao(const QString &situacao);

    static const QString SqlSolicitarCredito;
    static const QString SqlSituacaoCliente;
    static const QString SqlCliente;
    static const QString MascaraCpf;
    static const QString MascaraCnpj;
    static const QString FormatoValor;
    static const QString FormatoSituacao;

private:
    void preparaCampos();
    RotulosPessoa m_rotulos;
};

} // namespace orvex::sales

#pragma once

#include "data/DataSet.h"

#include <QObject>
#include <QString>
#include <optional>

namespace orvex::sales {

// How an entry field changes the case of what is typed.
enum class Caixa { Normal, Maiuscula, Minuscula };
// The text as a field of that case stores it.
QString aplicaCaixa(Caixa caixa, const QString &texto);

// What the postal-code table says of one code.
struct EnderecoCep {
    QString logradouro;
    QString cidade;
    QString uf;
    bool operator==(const EnderecoCep &) const = default;
};

// The street, city name and state of a postal code (the first row), or
// nothing when the table does not have it. Throws DatabaseError.
std::optional<EnderecoCep> buscaCep(const QString &cep);

// The rules of the client details window ("Detalhes Cliente") and of its
// delivery place window: the client's registration row with its main and
// billing addresses, the client's delivery places and the user's right to
// change them. The windows only show what this class holds.
//
// Every statement runs on the primary connection; database errors reach the
// caller unchanged.
class DetalhesCliente : public QObject {
public:
    explicit DetalhesCliente(QObject *parent = nullptr);
    ~DetalhesCliente() override;

    // Q_Cliente: the client's row of ORVEX_FIN.CLIENTE (parameter
    // CODIGO_CLIENTE), key CODIGO_CLIENTE. Post it with postaCliente().
    data::DataSet CDS_Cliente;
    // Q_LocalEntrega: the client's delivery places, key
    // SEQUENCIAL_LOCAL_ENTREGA; new places get their defaults and the
    // billing CNPJ check (see CDS_LocalEntregaNewRecord/BeforePost).
    data::DataSet CDS_LocalEntrega;
    // One row when the user may register client data.
    data::DataSet Q_PermissaoUsuario;

    // What the window does on every show: opens the client and its places,
    // puts the client row in edit (when the client exists) and reads the
    // permission. Returns whether the user may change the data.
    bool abre(double codigoCliente);
    double codigoCliente() const { return m_codigoCliente; }
    // The client the next abre() without argument reads (the window's opener sets it).
    void setCodigoCliente(double codigoCliente) { m_codigoCliente = codigoCliente; }
    // Whether Q_PermissaoUsuario found its row (false before abre()).
    bool permiteCadastro() const;

    // Leaving the main CEP: when the client row is being edited and CEP
    // differs from the stored value, a code found fills ENDERECO, CIDADE and
    // UF and clears NUMERO and BAIRRO; a code not found changes nothing.
    // Returns whether the fields were filled.
    bool CEPExit();
    // The same for CEP_COBRANCA and the billing columns.
    bool CEP_COBRANCAExit();

    // Writes the client row being edited and copies its address, e-mail,
    // phone, fax and postal box into the client's entity (Q_AtualizaEntidade),
    // both or neither. On failure the row is back in edit with what the user
    // typed and the error propagates. Nothing happens in browse.
    void postaCliente();
    // "&Grava".
    void grava() { postaCliente(); }
    // Before a new place: a client row being edited is written first and
    // put back in edit.
    void antesDeIncluirLocal();

    // The rules of a place row; installed on CDS_LocalEntrega.
    void CDS_LocalEntregaNewRecord(data::DataSet &ds);
    void CDS_LocalEntregaBeforePost(data::DataSet &ds);

    // The case an edit of the details or place windows applies to a column
    // (billing upper case except e-mail lower, city and reference as typed;
    // main address as typed; every place column upper case).
    static Caixa caixaCliente(const QString &campo);
    static Caixa caixaLocalEntrega(const QString &campo);

    // The length of a text column of a place (0: not a text column).
    static int tamanhoLocalEntrega(const QString &campo);
    // The place number: the key as text, cut to the five characters the
    // column holds.
    static QString codigoLocal(double sequencial);
    // Texts compared by their digits only ("11.222.333/0001-81" equals
    // "11222333000181").
    static bool mesmoDocumento(const QString &a, const QString &b);

    static const QString SqlCliente;
    static const QString SqlLocalEntrega;
    static const QString SqlPermissaoUsuario;
    static const QString SqlAtualizaEntidade;
    static const QString SqlBuscaCep;
    // The search buttons' statements and messages.
    static const QString SqlPesquisaCep;
    static const QString SqlPesquisaUf;
    static const QString MensagemCepNaoEncontrado;      // details window
    static const QString MensagemCepLocalNaoEncontrado; // place window
    static const QString MensagemUfNaoEncontrada;
    static const QString MensagemCnpjInvalido;

private:
    bool preencheCep(const QString &campoCep, const QString &endereco, const QString &cidade, const QString &uf,
                     const QString &numero, const QString &bairro);
    void atualizaEntidade();

    double m_codigoCliente = 0;
};

} // namespace orvex::sales

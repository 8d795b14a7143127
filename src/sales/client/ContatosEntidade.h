#pragma once

#include "sales/client/DetalhesCliente.h"
#include "data/DataSet.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvex::sales {

// The rules of the contacts window ("Contatos"): the contact data of the
// client's entity and, when the company keeps them, the entity's phones.
// Every post and delete is written to the database at once.
class ContatosEntidade : public QObject {
public:
    explicit ContatosEntidade(QObject *parent = nullptr);
    ~ContatosEntidade() override;

    // Q_Entidade: e-mail, phone, fax, mobile and contact of one entity
    // (parameter id_entidade), key ID_ENTIDADE.
    data::DataSet cdsEntidade;
    // Q_Telefones: the entity's phones with DESCRICAO_TIPO (the text of
    // TIPO_TELEFONE, never written), key ID_TELEFONE_ENTIDADE.
    data::DataSet CDS_Telefones;

    // What the window does on every show: opens the entity and, when
    // UTILIZA_TELEMARKETING is 1, its phones. Returns whether the phones
    // are used (the window's height and the phone grid follow it).
    bool abre(double idEntidade);
    double idEntidade() const { return m_idEntidade; }
    bool utilizaTelefones() const { return m_utilizaTelefones; }
    // The window's height for the answer of abre().
    static int alturaJanela(bool utilizaTelefones) { return utilizaTelefones ? 468 : 275; }

    // "&Gravar": posts the entity row when it is being edited.
    void grava();
    // Closing by any way: a phone row still being edited is posted first.
    // Throws what the post throws (the window then stays open).
    void postaTelefonePendente();

    void CDS_TelefonesNewRecord(data::DataSet &ds);
    // TIPO_TELEFONE from the chosen DESCRICAO_TIPO; any other text: the error
    // "Tipo de Telefone inválido!" and EAbort, the row still in edit.
    void CDS_TelefonesBeforePost(data::DataSet &ds);

    // The seven phone types: code and text.
    static const QList<QPair<QString, QString>> &tiposTelefone();
    static QStringList descricoesTipo();
    static std::optional<QString> codigoTipo(const QString &descricao);
    static QString descricaoTipo(const QString &codigo);

    // Phone and fax upper case, e-mail lower case, contact and mobile as typed.
    static Caixa caixaEntidade(const QString &campo);

    static const QString SqlEntidade;
    static const QString SqlTelefones;
    static const QString MensagemTipoInvalido;

private:
    double m_idEntidade = 0;
    bool m_utilizaTelefones = false;
};

} // namespace orvex::sales

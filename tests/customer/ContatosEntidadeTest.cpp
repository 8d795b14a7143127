// The rules of the contacts window, driven without a window.
#include "DetalhesClienteFixture.h"

#include "core/EAbort.h"
#include "data/Field.h"
#include "sales/client/ContatosEntidade.h"

namespace orvex::test {
namespace {

using sales::Caixa;
using sales::ContatosEntidade;

TEST_F(DetalhesClienteTest, ContactsOpenTheEntityAndItsPhonesWhenTheCompanyKeepsThem)
{
    // The value is kept as SQL text and pasted into the UPDATE, so "NULL" becomes a real null and
    // not a string.
    struct Caso {
        const char *utiliza;
        bool telefones;
    };
    // Only 1 turns the phones on; 0, another number and null all count as off.
    const Caso casos[] = {{"1", true}, {"0", false}, {"2", false}, {"NULL", false}};
    // One object serves all the cases. The first opens the phones, so the second also proves that
    // opening again with the setting off leaves that dataset closed.
    ContatosEntidade r;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.utiliza);
        db.exec(QStringLiteral("UPDATE orvex.config_orvex SET utiliza_telemarketing = %1")
                    .arg(QString::fromLatin1(c.utiliza)));
        EXPECT_EQ(r.abre(100), c.telefones);
        // The entity itself must open in every case, whether or not phones are kept.
        EXPECT_EQ(r.cdsEntidade.field(QStringLiteral("CONTATO")).asString(), QStringLiteral("Maria"));
        EXPECT_EQ(r.CDS_Telefones.isActive(), c.telefones);
        // The window is 468 high with the phone list and 275 without it.
        EXPECT_EQ(ContatosEntidade::alturaJanela(c.telefones), c.telefones ? 468 : 275);
        if (c.telefones) {
            // Fatal on purpose: the field read next needs a current row.
            ASSERT_EQ(r.CDS_Telefones.recordCount(), 1);
            EXPECT_EQ(r.CDS_Telefones.field(QStringLiteral("DESCRICAO_TIPO")).asString(), QStringLiteral("Principal"));
        }
    }
}

TEST_F(DetalhesClienteTest, ContactsSaveTheEntityRow)
{
    ContatosEntidade r;
    r.abre(100);
    // The row must be in edit state before its fields can be assigned.
    r.cdsEntidade.edit();
    r.cdsEntidade.field(QStringLiteral("CELULAR")).setValue(QStringLiteral("62 98888-7777"));
    r.cdsEntidade.field(QStringLiteral("CONTATO")).setValue(QStringLiteral("João (compras)"));
    r.grava();
    // Read back from the database with a separate query, so the check does not rest on what the
    // dataset holds in memory. The helper joins the columns with "|".
    EXPECT_EQ(entidade(QStringLiteral("celular, contato")), QStringLiteral("62 98888-7777|João (compras)"));
    EXPECT_NO_THROW(r.grava()); // browse: nothing to write
}

TEST_F(DetalhesClienteTest, EachOfTheSevenTypeTextsIsStoredByItsCode)
{
    // Pairs each text the user picks with the two-letter code expected in the table.
    const QList<QPair<QString, QString>> tipos = {
        {QStringLiteral("Principal"), QStringLiteral("PR")}, {QStringLiteral("Comercial"), QStringLiteral("CO")},
        {QStringLiteral("Residencial"), QStringLiteral("RS")}, {QStringLiteral("Celular"), QStringLiteral("CE")},
        {QStringLiteral("Outros"), QStringLiteral("OU")},    {QStringLiteral("Recado"), QStringLiteral("RC")},
        {QStringLiteral("Fax"), QStringLiteral("FX")},
    };
    ContatosEntidade r;
    r.abre(100);
    // Each new phone gets its own number, which is how the query below finds the row just stored.
    int numero = 30000001;
    for (const auto &[texto, codigo] : tipos) {
        SCOPED_TRACE(texto.toStdString());
        r.CDS_Telefones.append();
        // The new row must carry the open entity's key straight after append, before anything is
        // typed or posted.
        EXPECT_DOUBLE_EQ(r.CDS_Telefones.field(QStringLiteral("ID_ENTIDADE")).asDouble(), 100);
        r.CDS_Telefones.field(QStringLiteral("DESCRICAO_TIPO")).setValue(texto);
        r.CDS_Telefones.field(QStringLiteral("DDD")).setValue(62);
        r.CDS_Telefones.field(QStringLiteral("NUMERO_TELEFONE")).setValue(numero);
        // Posts the pending row, which is where the chosen text has to become its code: "Fax" must
        // be stored as "FX".
        r.postaTelefonePendente();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT concat_ws('|', id_entidade, tipo_telefone) FROM"
                                           " orvex_ven.telefone_entidade WHERE numero_telefone = %1")
                                .arg(numero)),
                  QStringLiteral("100|") + codigo);
        ++numero;
    }
    // Keys come from the sequence, one per new row.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT string_agg(id_telefone_entidade::text, ',' ORDER BY 1)"
                                       " FROM orvex_ven.telefone_entidade WHERE id_telefone_entidade > 1")),
              QStringLiteral("901,902,903,904,905,906,907"));
}

TEST_F(DetalhesClienteTest, ATypeTextOutsideTheSevenIsRefusedAndTheRowStaysInEdit)
{
    ContatosEntidade r;
    r.abre(100);
    // The match is exact: an unknown text, a known one in lower case, a bare code and an empty
    // text are all refused.
    for (const char *tipo : {"Fixo", "principal", "PR", ""}) {
        SCOPED_TRACE(tipo);
        r.CDS_Telefones.append();
        r.CDS_Telefones.field(QStringLiteral("DESCRICAO_TIPO")).setValue(QString::fromLatin1(tipo));
        EXPECT_THROW(r.postaTelefonePendente(), EAbort);
        // Taking the texts also empties the record, so every round sees only its own message.
        EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Tipo de Telefone inválido!")});
        // The refused row is still being inserted, so what was typed is kept and can be corrected.
        EXPECT_EQ(r.CDS_Telefones.state(), data::DataSet::State::Insert);
        // Drops the refused row, so the next round's append starts from a new one.
        r.CDS_Telefones.cancel();
    }
    // A stored row changed to a bad text is refused as well.
    r.CDS_Telefones.first();
    r.CDS_Telefones.edit();
    r.CDS_Telefones.field(QStringLiteral("DESCRICAO_TIPO")).setValue(QStringLiteral("Trabalho"));
    EXPECT_THROW(r.postaTelefonePendente(), EAbort);
    dialogs.takeTexts();
    // A stored row stays in edit state, where a new one stayed in insert state.
    EXPECT_EQ(r.CDS_Telefones.state(), data::DataSet::State::Edit);
    // Only the fixture's own phone exists: none of the four refused inserts reached the table.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex_ven.telefone_entidade")), QStringLiteral("1"));
}

// These are static functions that need no entity or database, so the test runs without the
// fixture.
TEST(ContatosEntidadeCaixa, PhoneAndFaxUpperEmailLowerTheRestAsTyped)
{
    EXPECT_EQ(ContatosEntidade::caixaEntidade(QStringLiteral("FONE")), Caixa::Maiuscula);
    // The column name is given in lower case here to show that its case does not matter.
    EXPECT_EQ(ContatosEntidade::caixaEntidade(QStringLiteral("fax")), Caixa::Maiuscula);
    EXPECT_EQ(ContatosEntidade::caixaEntidade(QStringLiteral("E_MAIL")), Caixa::Minuscula);
    EXPECT_EQ(ContatosEntidade::caixaEntidade(QStringLiteral("CELULAR")), Caixa::Normal);
    EXPECT_EQ(ContatosEntidade::caixaEntidade(QStringLiteral("CONTATO")), Caixa::Normal);
    // The opposite direction of the mapping, from the stored code to the text shown.
    EXPECT_EQ(ContatosEntidade::descricaoTipo(QStringLiteral("RC")), QStringLiteral("Recado"));
    EXPECT_EQ(ContatosEntidade::descricoesTipo().size(), 7);
}

} // namespace
} // namespace orvex::test

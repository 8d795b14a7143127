// The rules of the client details and delivery place windows, driven
// without a window.
#include "DetalhesClienteFixture.h"

#include "core/EAbort.h"
#include "data/DatabaseError.h"
#include "data/Field.h"
#include "sales/client/DetalhesCliente.h"

namespace orvex::test {
namespace {

using sales::Caixa;
using sales::DetalhesCliente;

// Reads a column of the dataset's current record as text. A column the rules cleared comes back as
// empty text, so a test that has to tell a null from an empty string asks the field's isNull()
// instead.
QString texto(const data::DataSet &ds, const char *campo)
{
    return ds.field(QString::fromLatin1(campo)).asString();
}

// Changes the dataset's current record and nothing in the database: that takes a later grava() for
// the client or post() for a place. abre() leaves the client in edit and append() leaves a place
// in insert, so tests can call this straight after either.
void poe(data::DataSet &ds, const char *campo, const QVariant &valor)
{
    ds.field(QString::fromLatin1(campo)).setValue(valor);
}

TEST_F(DetalhesClienteTest, ShowOpensTheClientInEditAndItsPlaces)
{
    DetalhesCliente r;
    // The result of abre() is the registration right, not whether the client was found. The same
    // call loads both datasets, so the place count below needs no further step.
    EXPECT_TRUE(r.abre(500));
    EXPECT_EQ(r.CDS_Cliente.state(), data::DataSet::State::Edit);
    EXPECT_EQ(texto(r.CDS_Cliente, "ENDERECO"), QStringLiteral("Av Goias"));
    EXPECT_DOUBLE_EQ(r.CDS_Cliente.field(QStringLiteral("LIMITE_CREDITO")).asDouble(), 1500.5);
    ASSERT_EQ(r.CDS_LocalEntrega.recordCount(), 1);
    EXPECT_EQ(texto(r.CDS_LocalEntrega, "CODIGO_LOCAL"), QStringLiteral("10"));

    // Every show starts from the database: an edit not saved is gone.
    poe(r.CDS_Cliente, "ENDERECO", QStringLiteral("Rua Nova"));
    r.abre(500);
    EXPECT_EQ(texto(r.CDS_Cliente, "ENDERECO"), QStringLiteral("Av Goias"));
    EXPECT_EQ(cliente(QStringLiteral("endereco")), QStringLiteral("Av Goias"));
}

// The right comes from one setup row that must match on the login, on entity type 1 and on
// permissao_cadastro. The full-permission column does not stand in for it, which the second case
// shows by setting permissao_full to 1 and still expecting a refusal.
TEST_F(DetalhesClienteTest, PermissionNeedsTheRegistrationRowOfEntityTypeOne)
{
    struct Caso {
        const char *nome;
        const char *sql;
        bool permite;
    };
    // The statements add up: the cases share one database and nothing is restored between them.
    // The third case therefore sets permissao_cadastro back to 1, or the zero left by the second
    // would already refuse it. Keep the order in mind when adding a case, and leave the deletion
    // last because no row survives it.
    const Caso casos[] = {
        {"registration right", "", true},
        {"right switched off", "UPDATE orvex_ven.item_setup_entidade SET permissao_cadastro = 0, permissao_full = 1",
         false},
        {"right of another entity type",
         "UPDATE orvex_ven.item_setup_entidade SET permissao_cadastro = 1, id_tipo_entidade = 2", false},
        {"another login", "UPDATE orvex_ven.setup_entidade SET username = 'OUTRO'", false},
        {"no setup at all", "DELETE FROM orvex_ven.item_setup_entidade", false},
    };
    DetalhesCliente r;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // An empty statement leaves the fixture's rows as they are, which is the granted case.
        if (*c.sql)
            db.exec(QString::fromLatin1(c.sql));
        // The same object is opened again for each case, so this also shows that abre() reads the
        // right afresh and that permiteCadastro() follows the latest reading.
        EXPECT_EQ(r.abre(500), c.permite);
        EXPECT_EQ(r.permiteCadastro(), c.permite);
    }
}

TEST_F(DetalhesClienteTest, LeavingTheMainCepFillsOnlyWhenItChanged)
{
    DetalhesCliente r;
    r.abre(500);
    data::DataSet &c = r.CDS_Cliente;
    // Joins the five address columns so that one comparison covers them all and a failure shows
    // which one moved. The dataset is captured by reference, so each call reads the values of that
    // moment. A cleared column leaves nothing between its bars.
    const auto endereco = [&] {
        return QStringList{texto(c, "ENDERECO"), texto(c, "NUMERO"), texto(c, "BAIRRO"), texto(c, "CIDADE"),
                           texto(c, "UF")}
            .join(u'|');
    };
    const QString original = endereco();

    // Unchanged: nothing, also no lookup of the stored code.
    EXPECT_FALSE(r.CEPExit());
    EXPECT_EQ(endereco(), original);

    // Changed to a code that does not exist: nothing changes.
    poe(c, "CEP", QStringLiteral("99999-999"));
    EXPECT_FALSE(r.CEPExit());
    EXPECT_EQ(endereco(), original);

    // Changed to a known code: street, city and state; number and district cleared.
    poe(c, "CEP", QStringLiteral("01310-100"));
    EXPECT_TRUE(r.CEPExit());
    // The three bars in a row are the cleared number and district between the street and the city.
    // The lookup gives neither of them, and the old ones would belong to another street.
    EXPECT_EQ(endereco(), QStringLiteral("Avenida Paulista|||São Paulo|SP"));

    // Left again before saving: the comparison is with the stored value,
    // so the fill repeats and clears what was typed since.
    poe(c, "NUMERO", QStringLiteral("1500"));
    poe(c, "BAIRRO", QStringLiteral("Bela Vista"));
    poe(c, "ENDERECO", QStringLiteral("Avenida Paulista, conj. 2"));
    EXPECT_TRUE(r.CEPExit());
    EXPECT_EQ(endereco(), QStringLiteral("Avenida Paulista|||São Paulo|SP"));

    // The billing address was not touched.
    EXPECT_EQ(texto(c, "ENDERECO_COBRANCA"), QStringLiteral("AV GOIAS"));
    EXPECT_EQ(texto(c, "NUMERO_COBRANCA"), QStringLiteral("10"));
}

// The billing code follows the same rule as the main one but writes to the columns ending in
// _COBRANCA. Both directions are checked, here and in the test before, so a fill that reached the
// wrong set of columns would show.
TEST_F(DetalhesClienteTest, LeavingTheBillingCepFillsTheBillingColumns)
{
    DetalhesCliente r;
    r.abre(500);
    data::DataSet &c = r.CDS_Cliente;
    EXPECT_FALSE(r.CEP_COBRANCAExit());
    poe(c, "CEP_COBRANCA", QStringLiteral("01310-100"));
    EXPECT_TRUE(r.CEP_COBRANCAExit());
    EXPECT_EQ(texto(c, "ENDERECO_COBRANCA"), QStringLiteral("Avenida Paulista"));
    EXPECT_EQ(texto(c, "CIDADE_COBRANCA"), QStringLiteral("São Paulo"));
    EXPECT_EQ(texto(c, "UF_COBRANCA"), QStringLiteral("SP"));
    // Asks for null and not for empty text: the fill clears the number and the district, it does
    // not store an empty string in them.
    EXPECT_TRUE(c.field(QStringLiteral("NUMERO_COBRANCA")).isNull());
    EXPECT_TRUE(c.field(QStringLiteral("BAIRRO_COBRANCA")).isNull());
    // The main address keeps its own.
    EXPECT_EQ(texto(c, "ENDERECO"), QStringLiteral("Av Goias"));
    EXPECT_EQ(texto(c, "NUMERO"), QStringLiteral("10"));
}

// One grava() has to reach two tables, the client row and the entity the client belongs to. The
// second gets a copy of the columns both share.
TEST_F(DetalhesClienteTest, SaveWritesTheClientAndCopiesTheAddressIntoTheEntity)
{
    DetalhesCliente r;
    r.abre(500);
    data::DataSet &c = r.CDS_Cliente;
    poe(c, "CEP", QStringLiteral("01310-100"));
    // Has to run before the number and the district are typed, because a fill clears both. In the
    // opposite order the 1500 and Bela Vista below would be lost.
    r.CEPExit();
    poe(c, "NUMERO", QStringLiteral("1500"));
    poe(c, "BAIRRO", QStringLiteral("Bela Vista"));
    poe(c, "E_MAIL", QStringLiteral("novo@preco.com"));
    poe(c, "FONE", QStringLiteral("(11) 3456-7890"));
    poe(c, "FAX", QStringLiteral("(11) 3456-7891"));
    poe(c, "CAIXA_POSTAL", QStringLiteral("123"));
    r.grava();
    // A successful save ends the edit. A caller that wants to go on editing has to put the client
    // back in edit, as antesDeIncluirLocal() does.
    EXPECT_EQ(c.state(), data::DataSet::State::Browse);

    // The helper returns the listed columns joined with bars, read from the database and not from
    // the dataset. Without a second argument it reads client 500, and entidade() reads entity 100.
    EXPECT_EQ(cliente(QStringLiteral("cep, endereco, numero, bairro, cidade, uf, e_mail, fone, fax, caixa_postal")),
              QStringLiteral("01310-100|Avenida Paulista|1500|Bela Vista|São Paulo|SP|novo@preco.com|(11) 3456-7890|"
                             "(11) 3456-7891|123"));
    // The entity has no number column; its mobile and contact stay.
    EXPECT_EQ(entidade(QStringLiteral("cep, endereco, bairro, cidade, uf, e_mail, fone, fax, caixa_postal, celular, "
                                      "contato")),
              QStringLiteral("01310-100|Avenida Paulista|Bela Vista|São Paulo|SP|novo@preco.com|(11) 3456-7890|"
                             "(11) 3456-7891|123|62 99999-0000|Maria"));
    // The other client's entity is untouched.
    EXPECT_EQ(entidade(QStringLiteral("endereco"), 101), QStringLiteral("Av Paulista"));
}

// The client and its entity are saved together or not at all. If the client's update were kept
// when the entity's fails, the two addresses would drift apart.
TEST_F(DetalhesClienteTest, AFailingEntityUpdateLeavesBothAsTheyWereAndKeepsTheEdits)
{
    // The trigger refuses any update of an entity row, while updates of the client table still
    // pass. The failure is thus limited to the second of the two tables.
    db.exec(QStringLiteral(R"SQL(
CREATE FUNCTION orvex_ven.recusa_entidade() RETURNS trigger LANGUAGE plpgsql AS
$$ BEGIN RAISE EXCEPTION 'entidade bloqueada'; END $$;
CREATE TRIGGER recusa BEFORE UPDATE ON orvex_ven.entidade FOR EACH ROW EXECUTE FUNCTION orvex_ven.recusa_entidade();
)SQL"));
    // Taken from the database before the attempt, so the comparison does not depend on the
    // fixture's own values.
    const QString clienteAntes = cliente(QStringLiteral("endereco, e_mail"));
    const QString entidadeAntes = entidade(QStringLiteral("endereco, e_mail"));
    DetalhesCliente r;
    r.abre(500);
    data::DataSet &c = r.CDS_Cliente;
    poe(c, "ENDERECO", QStringLiteral("Rua Nova"));
    poe(c, "E_MAIL", QStringLiteral("novo@preco.com"));
    EXPECT_THROW(r.grava(), data::DatabaseError);
    EXPECT_EQ(cliente(QStringLiteral("endereco, e_mail")), clienteAntes);
    EXPECT_EQ(entidade(QStringLiteral("endereco, e_mail")), entidadeAntes);

    // Nothing typed is lost, and it is still written once the entity accepts it.
    EXPECT_EQ(c.state(), data::DataSet::State::Edit);
    EXPECT_EQ(texto(c, "ENDERECO"), QStringLiteral("Rua Nova"));
    db.exec(QStringLiteral("DROP TRIGGER recusa ON orvex_ven.entidade"));
    // No abre() comes between the two attempts, as that would reload the stored values. The
    // dataset has to keep its changes marked as unsaved after the failure, or this second save
    // would find nothing to write.
    r.grava();
    EXPECT_EQ(cliente(QStringLiteral("endereco, e_mail")), QStringLiteral("Rua Nova|novo@preco.com"));
    EXPECT_EQ(entidade(QStringLiteral("endereco, e_mail")), QStringLiteral("Rua Nova|novo@preco.com"));
}

// Client 501 belongs to entity 101 and client 500 to entity 100. The save has to follow that link
// from the client it was opened with, so the test reads both pairs and expects the second to keep
// Centro.
TEST_F(DetalhesClienteTest, TheClientGivenIsTheOneEdited)
{
    // The order editor's client may differ from the desk's.
    DetalhesCliente r;
    r.abre(501);
    EXPECT_EQ(texto(r.CDS_Cliente, "ENDERECO"), QStringLiteral("Av Paulista"));
    EXPECT_TRUE(r.CDS_LocalEntrega.isEmpty());
    poe(r.CDS_Cliente, "BAIRRO", QStringLiteral("Jardins"));
    r.grava();
    EXPECT_EQ(cliente(QStringLiteral("bairro"), 501), QStringLiteral("Jardins"));
    EXPECT_EQ(entidade(QStringLiteral("bairro"), 101), QStringLiteral("Jardins"));
    EXPECT_EQ(cliente(QStringLiteral("bairro"), 500), QStringLiteral("Centro"));
    EXPECT_EQ(entidade(QStringLiteral("bairro"), 100), QStringLiteral("Centro"));
}

// A new place takes its first values from the client, so pending client edits are saved before the
// row is added. The order is antesDeIncluirLocal(), then append().
TEST_F(DetalhesClienteTest, ANewPlaceStartsFromTheSavedClient)
{
    DetalhesCliente r;
    r.abre(500);
    poe(r.CDS_Cliente, "ENDERECO", QStringLiteral("Rua do Cliente"));
    r.antesDeIncluirLocal();
    // The client row was written (and its entity) and is in edit again.
    EXPECT_EQ(cliente(QStringLiteral("endereco")), QStringLiteral("Rua do Cliente"));
    EXPECT_EQ(entidade(QStringLiteral("endereco")), QStringLiteral("Rua do Cliente"));
    EXPECT_EQ(r.CDS_Cliente.state(), data::DataSet::State::Edit);

    // The defaults are filled in as the row is added, before any post. The key is drawn at this
    // point too, so a place that is later cancelled still uses up its number.
    r.CDS_LocalEntrega.append();
    const data::DataSet &l = r.CDS_LocalEntrega;
    EXPECT_DOUBLE_EQ(l.field(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).asDouble(), 41);
    // The code is made from the key's digits, here 41 from key 41. Keys of more than five digits
    // are cut, as a later test shows.
    EXPECT_EQ(texto(l, "CODIGO_LOCAL"), QStringLiteral("41"));
    EXPECT_DOUBLE_EQ(l.field(QStringLiteral("CODIGO_CLIENTE")).asDouble(), 500);
    // The street is the one typed above, which proves the copy is taken from the edited client.
    // The CNPJ is the client's as well, so under the stricter configuration a new place is refused
    // until the user changes it.
    EXPECT_EQ(QStringList({texto(l, "CEP"), texto(l, "ENDERECO"), texto(l, "BAIRRO"), texto(l, "CIDADE"),
                           texto(l, "UF"), texto(l, "TELEFONE"), texto(l, "CNPJ_COBRANCA")})
                  .join(u'|'),
              QStringLiteral("74000-000|Rua do Cliente|Centro|Goiania|GO|(62) 3333-4444|11.222.333/0001-81"));
}

// With aprovacao_limite_credito at 1 a place is refused while its billing CNPJ equals the
// client's. With 0 the same number is accepted, as the last case shows.
TEST_F(DetalhesClienteTest, ThePlaceNeedsABillingCnpjOfItsOwnWhenTheConfigurationSaysSo)
{
    struct Caso {
        int aprovacao;
        const char *cnpj;
        bool aceito;
    };
    // The comparison looks at the digits alone. The mask and the blanks in the third case drop out
    // and leave 11222333000181, the client's number again, while 0002-62 gives different digits
    // and passes.
    const Caso casos[] = {
        {1, "11.222.333/0001-81", false}, // the client's, as it came
        {1, "11222333000181", false},     // the same retyped without the mask
        {1, " 11.222.333 / 0001-81 ", false},
        {1, "11.222.333/0002-62", true},
        {0, "11.222.333/0001-81", true},
    };
    DetalhesCliente r;
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.cnpj) + " / " + std::to_string(c.aprovacao));
        // Set before abre(), so that each case opens the client under its own configuration.
        db.exec(QStringLiteral("UPDATE orvex.config_orvex SET aprovacao_limite_credito = %1").arg(c.aprovacao));
        r.abre(500);
        r.CDS_LocalEntrega.append();
        poe(r.CDS_LocalEntrega, "CNPJ_COBRANCA", QString::fromLatin1(c.cnpj));
        if (c.aceito) {
            EXPECT_NO_THROW(r.CDS_LocalEntrega.post());
            EXPECT_TRUE(dialogs.empty());
        } else {
            // The refusal shows its message and then aborts the post. The row stays in insert, so
            // the user can correct the number without typing the rest again.
            EXPECT_THROW(r.CDS_LocalEntrega.post(), EAbort);
            EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("CNPJ Inválido !")});
            EXPECT_EQ(r.CDS_LocalEntrega.state(), data::DataSet::State::Insert);
            // Drops the refused row, or it would still be pending when the next case opens the
            // client.
            r.CDS_LocalEntrega.cancel();
        }
    }
    // The filter leaves out the fixture's place with key 10. The three refused rows leave nothing
    // behind, so the two accepted ones remain, in the order in which they were added.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT string_agg(cnpj_cobranca, ',' ORDER BY sequencial_local_entrega)"
                                       " FROM orvex_fin.local_entrega WHERE sequencial_local_entrega > 10")),
              QStringLiteral("11.222.333/0002-62,11.222.333/0001-81"));
}

TEST_F(DetalhesClienteTest, APlaceKeyLongerThanFiveDigitsStillSaves)
{
    // The next key drawn after this is 123456, one digit too long for the place code.
    db.exec(QStringLiteral("SELECT setval('orvex_fin.sq_local_entrega', 123455)"));
    DetalhesCliente r;
    r.abre(500);
    r.CDS_LocalEntrega.append();
    // The code is the first five digits of the key, 12345 from 123456, while the key itself stays
    // whole. Two long keys can therefore share a code, and a place must be looked up by its key.
    EXPECT_EQ(texto(r.CDS_LocalEntrega, "CODIGO_LOCAL"), QStringLiteral("12345"));
    poe(r.CDS_LocalEntrega, "CNPJ_COBRANCA", QStringLiteral("11.222.333/0002-62"));
    r.CDS_LocalEntrega.post();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT codigo_local FROM orvex_fin.local_entrega"
                                       " WHERE sequencial_local_entrega = 123456")),
              QStringLiteral("12345"));
}

TEST_F(DetalhesClienteTest, LongClientValuesAreCutToThePlaceColumns)
{
    // Both values are longer than what a place can hold: the street has 60 characters and the
    // phone 20.
    db.exec(QStringLiteral("UPDATE orvex_fin.cliente SET endereco = repeat('R', 60), fone = '(062) 3333-4444 r 12'"
                           " WHERE codigo_cliente = 500"));
    DetalhesCliente r;
    r.abre(500);
    r.CDS_LocalEntrega.append();
    // The cut is made while the defaults are filled in, so the user sees the shortened text before
    // saving. The street keeps 40 characters and the phone its first 15, which here ends just
    // before the extension.
    EXPECT_EQ(texto(r.CDS_LocalEntrega, "ENDERECO"), QString(40, u'R'));
    EXPECT_EQ(texto(r.CDS_LocalEntrega, "TELEFONE"), QStringLiteral("(062) 3333-4444"));
    poe(r.CDS_LocalEntrega, "CNPJ_COBRANCA", QStringLiteral("11.222.333/0002-62"));
    // The CNPJ set above differs from the client's, so the billing check cannot be the reason if
    // this post fails. What is left to prove is that the cut values fit.
    EXPECT_NO_THROW(r.CDS_LocalEntrega.post());
}

// Needs no fixture, as the rules are static functions of the column name and touch no database.
TEST(DetalhesClienteCaixa, EachSectionHasItsCase)
{
    struct Caso {
        const char *campo;
        Caixa cliente;
    };
    // The client's columns follow their section, with exceptions inside the billing one: the
    // e-mail goes to lower case, and the city and the reference point stay as typed. In the place
    // window the same names all give upper case.
    const Caso casos[] = {
        {"ENDERECO", Caixa::Normal},           {"E_MAIL", Caixa::Normal},
        {"CIDADE", Caixa::Normal},             {"ENDERECO_COBRANCA", Caixa::Maiuscula},
        {"NUMERO_COBRANCA", Caixa::Maiuscula}, {"BAIRRO_COBRANCA", Caixa::Maiuscula},
        {"CNPJ_COBRANCA", Caixa::Maiuscula},   {"FONE_COBRANCA", Caixa::Maiuscula},
        {"E_MAIL_COBRANCA", Caixa::Minuscula}, {"CIDADE_COBRANCA", Caixa::Normal},
        {"PONTO_REFERENCIA_COBRANCA", Caixa::Normal},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo);
        EXPECT_EQ(DetalhesCliente::caixaCliente(QString::fromLatin1(c.campo)), c.cliente);
        EXPECT_EQ(DetalhesCliente::caixaLocalEntrega(QString::fromLatin1(c.campo)), Caixa::Maiuscula);
    }
    // The ã has to become Ã, so the conversion must cover accented letters and not just A to Z.
    EXPECT_EQ(sales::aplicaCaixa(Caixa::Maiuscula, QStringLiteral("rua joão")), QStringLiteral("RUA JOÃO"));
    EXPECT_EQ(sales::aplicaCaixa(Caixa::Minuscula, QStringLiteral("Ana@X.COM")), QStringLiteral("ana@x.com"));
    EXPECT_EQ(sales::aplicaCaixa(Caixa::Normal, QStringLiteral("Rua")), QStringLiteral("Rua"));
}

} // namespace
} // namespace orvex::test

// The client details, delivery place and contacts windows driven through
// their controls, shown as their openers show them.
#include "DetalhesClienteFixture.h"

#include "customer/LigacaoTelefone.h"
#include "customer/TF_TelemarketingDetalhesCliente.h"
#include "customer/TF_TelemarketingLocalEntrega.h"
#include "customer/TF_TelemarketingTelefoneEntidade.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBEdit.h"
#include "framework/Modal.h"
#include "framework/TmvDataControl.h"
#include "framework/TmvPesquisa.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace orvex::test {
namespace {

using customer::AberturaDetalhesCliente;
using customer::TF_TelemarketingDetalhesCliente;
using customer::TF_TelemarketingLocalEntrega;
using customer::TF_TelemarketingTelefoneEntidade;

// Builds on the fixture of the rule tests, so the windows work on the same clients, entities and
// places. What it adds is the showing and the typing.
class JanelasCadastro : public DetalhesClienteTest {
protected:
    void TearDown() override
    {
        // The handler is shared by the whole program and may hold references to a test's local
        // variables. Left in place it would outlive them and could be called by the next test.
        customer::setAbridorUrl({});
        DetalhesClienteTest::TearDown();
    }

    // As the call screen shows it: all sections, the controls as the
    // screen's permission says, not modally.
    void mostra(TF_TelemarketingDetalhesCliente &w, double cliente, std::optional<bool> habilita = true)
    {
        // A window that is already visible would not be shown anew by show(), and what the window
        // does on showing would be skipped. Hiding it first lets a test open the same window again
        // for another client.
        w.hide();
        AberturaDetalhesCliente a;
        a.codigoCliente = cliente;
        // This is the opener's wish. The window weighs it against the registration right and may
        // still switch the controls off.
        a.habilitaControles = habilita;
        w.prepara(a);
        w.show();
        // Focus moves only inside the active window, and the tests rely on it for the checks made
        // when an edit is left.
        QApplication::setActiveWindow(&w);
    }

    // Types through key events, so the edit's own key handling takes part, which setting the text
    // directly would bypass. The text is then in the edit; the field gets it when the edit is left
    // or updateRecord() is called.
    static void digita(DBEdit *e, const QString &texto)
    {
        e->setFocus();
        // Selects the old text so that the first key replaces it. Otherwise the new text would be
        // added to the stored one.
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
};

// The opener asks for enabled controls in both rounds, so the database row alone makes the
// difference.
TEST_F(JanelasCadastro, WithoutThePermissionRowTheSectionsAreOffWhateverTheOpenerSaid)
{
    TF_TelemarketingDetalhesCliente w;
    // Both rounds use the same window. The right has to be read again on each showing, or the
    // second round would keep the controls off.
    for (const bool permite : {false, true}) {
        SCOPED_TRACE(permite);
        db.exec(QStringLiteral("UPDATE orvex_ven.item_setup_entidade SET permissao_cadastro = %1").arg(int(permite)));
        mostra(w, 500, true);
        // Plain edits become read-only and so can still be focused and copied from, while the code
        // edits and the buttons in the list below are disabled altogether.
        EXPECT_EQ(w.DBE_Endereco->isReadOnly(), !permite);
        EXPECT_EQ(w.DBE_EMailCobranca->isReadOnly(), !permite);
        // The list type is spelled out because the controls are of different classes, and a common
        // type cannot be deduced from their pointers.
        for (QWidget *c : std::initializer_list<QWidget *>{w.B_Grava, w.DBE_CEP, w.DBE_UF, w.DBE_CEP_COBRANCA,
                                                           w.btnPesquisaCep, w.btnPesquisaUf, w.btnPesquisaCepCobranca,
                                                           w.btnIncluirLocal, w.btnAlterarLocal, w.btnExcluirLocal}) {
            SCOPED_TRACE(c->objectName().toStdString());
            EXPECT_EQ(c->isEnabled(), permite);
        }
    }
    // The order editor shows one section at a time.
    w.hide();
    AberturaDetalhesCliente a;
    a.codigoCliente = 500;
    a.tamanho = QSize(385, 320);
    // Leaves just the main address section, the way the order editor opens the window.
    a.enderecoCobranca = a.localEntrega = false;
    w.prepara(a);
    w.show();
    EXPECT_TRUE(w.grpEnderecoPrincipal->isVisible());
    EXPECT_FALSE(w.grpEnderecoCobranca->isVisible());
    EXPECT_FALSE(w.grpLocalEntrega->isVisible());
    // Laid out, the window is never smaller than its one section needs.
    EXPECT_EQ(w.size(), QSize(385, 320).expandedTo(w.minimumSizeHint()));
}

TEST_F(JanelasCadastro, TheWindowEditsTheClientItsOpenerGives)
{
    TF_TelemarketingDetalhesCliente w;
    mostra(w, 500);
    EXPECT_EQ(w.DBE_Endereco->text(), QStringLiteral("Av Goias"));
    // The order editor's client changed: the same window, another client.
    mostra(w, 501);
    EXPECT_EQ(w.DBE_Endereco->text(), QStringLiteral("Av Paulista"));
    EXPECT_EQ(w.grdLocalEntrega->rowCount(), 0);
    digita(w.DBE_Bairro, QStringLiteral("Jardins"));
    // Saving also closes the window. The district is still being typed at this moment, so the
    // click has to bring the edit's text into the record before it is written.
    w.B_Grava->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(cliente(QStringLiteral("bairro"), 501), QStringLiteral("Jardins"));
    EXPECT_EQ(entidade(QStringLiteral("bairro"), 101), QStringLiteral("Jardins"));
    EXPECT_EQ(cliente(QStringLiteral("bairro"), 500), QStringLiteral("Centro"));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(JanelasCadastro, ExitWritesNothing)
{
    TF_TelemarketingDetalhesCliente w;
    mostra(w, 500);
    digita(w.DBE_Endereco, QStringLiteral("Rua Nova"));
    // Leaves with an unsaved edit and without a question, unlike the place window, which asks.
    w.B_Sair->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(cliente(QStringLiteral("endereco")), QStringLiteral("Av Goias"));
    // Opening again reads the database, so the abandoned street does not come back from the
    // dataset.
    mostra(w, 500);
    EXPECT_EQ(w.DBE_Endereco->text(), QStringLiteral("Av Goias"));
}

TEST_F(JanelasCadastro, EditsKeepTheCaseOfTheirSection)
{
    TF_TelemarketingDetalhesCliente w;
    mostra(w, 500);
    TF_TelemarketingTelefoneEntidade contatos;
    // The entity has to be given before the window is shown, because the showing loads its
    // contacts.
    contatos.setIdEntidade(100);
    contatos.show();
    struct Caso {
        DBEdit *edit;
        const char *digitado;
        const char *guardado;
    };
    // Each case gives the text typed and the text the field must hold. The main address keeps what
    // was typed, the billing section goes to upper case apart from its own exceptions, and the
    // contacts window has a rule for each of its edits: the mobile, for one, stays as typed.
    const Caso casos[] = {
        {w.DBE_Endereco, "Rua das Flores", "Rua das Flores"},
        {w.DBE_EMail, "Ana@Mercado.com", "Ana@Mercado.com"},
        {w.DBE_EnderecoCobranca, "rua das flores", "RUA DAS FLORES"},
        {w.DBE_CNPJCobranca, "isento", "ISENTO"},
        {w.DBE_EMailCobranca, "Ana@Mercado.COM", "ana@mercado.com"},
        {w.DBE_CidadeCobranca, "Goiania Velha", "Goiania Velha"},
        {w.DBE_PontoReferenciaCobranca, "perto da Praca", "perto da Praca"},
        {contatos.DBE_Fone, "62 3333-4444 ramal", "62 3333-4444 RAMAL"},
        {contatos.DBE_Fax, "fax 1", "FAX 1"},
        {contatos.DBE_EMail, "Compras@Mercado.com", "compras@mercado.com"},
        {contatos.DBE_Celular, "Recado com Ana", "Recado com Ana"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.edit->objectName().toStdString());
        // The cases alternate between two open windows, and an edit takes the focus only while its
        // own window is active.
        QApplication::setActiveWindow(c.edit->window());
        digita(c.edit, QString::fromUtf8(c.digitado));
        // Hands the text to the field without leaving the edit, so the case rule is tested apart
        // from what leaving may set off.
        c.edit->updateRecord();
        EXPECT_EQ(c.edit->field()->asString(), QString::fromUtf8(c.guardado));
    }
}

TEST_F(JanelasCadastro, LeavingAChangedCepFillsTheAddress)
{
    TF_TelemarketingDetalhesCliente w;
    mostra(w, 500);
    digita(w.DBE_CEP, QStringLiteral("01310-100"));
    // Moving the focus is what starts the lookup. No key or button does it here.
    w.DBE_Numero->setFocus();
    EXPECT_EQ(w.DBE_Endereco->text(), QStringLiteral("Avenida Paulista"));
    EXPECT_EQ(w.DBE_Cidade->text(), QStringLiteral("São Paulo"));
    EXPECT_EQ(w.DBE_UF->text(), QStringLiteral("SP"));
    // The edit that has just taken the focus is cleared too, so its display has to follow the
    // field while it is active.
    EXPECT_TRUE(w.DBE_Numero->text().isEmpty());
    EXPECT_TRUE(w.DBE_Bairro->text().isEmpty());

    // A code that does not exist: the search button's message, nothing changes.
    digita(w.DBE_CEP_COBRANCA, QStringLiteral("99999-999"));
    w.DBE_NumeroCobranca->setFocus();
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Cep Não Encontrado")});
    EXPECT_EQ(w.DBE_EnderecoCobranca->text(), QStringLiteral("AV GOIAS"));
    EXPECT_EQ(w.DBE_NumeroCobranca->text(), QStringLiteral("10"));
    // The search keeps the focus on the code until it is one that exists;
    // the stored one again fills nothing.
    EXPECT_TRUE(w.DBE_CEP_COBRANCA->hasFocus());
    digita(w.DBE_CEP_COBRANCA, QStringLiteral("74000-000"));
    w.DBE_NumeroCobranca->setFocus();
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(w.DBE_EnderecoCobranca->text(), QStringLiteral("AV GOIAS"));

    digita(w.DBE_UF, QStringLiteral("XX"));
    // An unknown state is refused on leaving, like an unknown code, and the city filled in before
    // stays as it was.
    w.DBE_Cidade->setFocus();
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("UF Não Encontrada")});
    EXPECT_EQ(w.DBE_Cidade->text(), QStringLiteral("São Paulo"));
}

TEST_F(JanelasCadastro, ANewPlaceThroughThePopUpMenuAndThePlaceWindow)
{
    TF_TelemarketingDetalhesCliente w;
    mostra(w, 500);
    // Keeps what each place window showed on opening, to be compared after both have closed.
    QStringList vistos;
    int vez = 0;
    // Stands in for the modal loop: it gets the dialog, acts as the user would and returns the
    // dialog's result to the opener. Without it the menu action would wait for a person.
    setModalHandler([&](QDialog *d) {
        auto *local = qobject_cast<TF_TelemarketingLocalEntrega *>(d);
        EXPECT_NE(local, nullptr);
        if (!local)
            return int(QDialog::Rejected);
        // The place window has to be active, or the edits below would not take the focus.
        QApplication::setActiveWindow(local);
        vistos << local->DBE_CodigoLocal->text() + u'|' + local->DBE_CNPJCobranca->text();
        // The first window is refused and given up, the second is corrected and saved.
        if (vez++ == 0) {
            // The client's own CNPJ: refused, the window stays with the place.
            local->B_Grava->click();
            EXPECT_TRUE(local->isVisible());
            EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("CNPJ Inválido !")});
            // The answer is queued before close(), since the question comes up inside that call.
            // No throws the new place away and lets the window close.
            dialogs.answer(Dialogs::Button::No);
            local->close();
            EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Deseja gravar os dados alterados ?")});
        } else {
            // The new place starts with the client's CNPJ, so selecting it first makes the typing
            // replace it.
            local->DBE_CNPJCobranca->setFocus();
            local->DBE_CNPJCobranca->selectAll();
            QTest::keyClicks(local->DBE_CNPJCobranca, QStringLiteral("11.222.333/0002-62"));
            local->DBE_Itinerario->setFocus();
            QTest::keyClicks(local->DBE_Itinerario, QStringLiteral("rota norte"));
            local->B_Grava->click();
            EXPECT_FALSE(local->isVisible());
        }
        return local->result();
    });
    w.MI_Adiciona->trigger();
    w.MI_Adiciona->trigger();
    setModalHandler({});
    // The abandoned place used up key 41, so the second one gets 42. Both opened with the client's
    // CNPJ, which shows that nothing from the first was carried over.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("41|11.222.333/0001-81"), QStringLiteral("42|11.222.333/0001-81")}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT concat_ws('|', codigo_local, cnpj_cobranca, itinerario, endereco)"
                                       " FROM orvex_fin.local_entrega WHERE sequencial_local_entrega > 10")),
              QStringLiteral("42|11.222.333/0002-62|ROTA NORTE|Av Goias"));
    // The fixture's place 10 and the new 42. The grid must not keep a row for the abandoned one.
    EXPECT_EQ(w.grdLocalEntrega->rowCount(), 2);

    // "&Exclui" asks first; Yes deletes the current place.
    ASSERT_TRUE(w.CDS_LocalEntrega.locate(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"), 42.0));
    dialogs.answer(Dialogs::Button::Yes);
    w.MI_Exclui->trigger();
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Deseja excluir registro?")});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT string_agg(codigo_local, ',') FROM orvex_fin.local_entrega")),
              QStringLiteral("10"));

    // Without the permission the menu entries do nothing.
    db.exec(QStringLiteral("UPDATE orvex_ven.item_setup_entidade SET permissao_cadastro = 0"));
    // The right is read when the window is shown, so the change in the database takes effect with
    // this call.
    mostra(w, 500);
    // Set by the handler if a dialog opens at all. The menu entries can be triggered from code
    // even without the right, so the check has to be in what they do.
    bool abriu = false;
    setModalHandler([&](QDialog *) {
        abriu = true;
        return int(QDialog::Rejected);
    });
    w.MI_Adiciona->trigger();
    w.MI_Modifica->trigger();
    EXPECT_FALSE(abriu);
}

// Gives the contacts window tests a suite name of their own while they keep the helpers and the
// clean-up.
class Contatos : public JanelasCadastro {};

TEST_F(Contatos, ThePhoneListShowsOnlyWhenTheCompanyKeepsIt)
{
    TF_TelemarketingTelefoneEntidade w;
    w.setIdEntidade(100);
    for (const int utiliza : {0, 1}) {
        SCOPED_TRACE(utiliza);
        // The window is shown after this, and reads the setting on each showing: the same window
        // grows from 275 to 468 once the list is kept.
        db.exec(QStringLiteral("UPDATE orvex.config_orvex SET utiliza_telemarketing = %1").arg(utiliza));
        w.show();
        EXPECT_EQ(w.height(), utiliza ? 468 : 275);
        EXPECT_EQ(w.pnlTelefones->isVisible(), utiliza == 1);
        EXPECT_EQ(w.DBE_EMail->text(), QStringLiteral("bom@preco.com"));
        if (utiliza) {
            EXPECT_EQ(w.grdTelefones->rowCount(), 1);
        }
        w.B_Sair->click();
        EXPECT_FALSE(w.isVisible());
    }
    // "&Gravar" first on the tool bar, "&Sair" right after it.
    const QList<ActionButton *> botoes = w.ToolBar1->findChildren<ActionButton *>();
    ASSERT_GE(botoes.size(), 2);
    // Compares positions, so the test holds for the order the user sees and not for the order of
    // creation.
    EXPECT_LT(w.B_Gravar->x(), w.B_Sair->x());
}

TEST_F(Contatos, APendingPhoneRowIsPostedOnClosingAndARefusedOneKeepsTheWindow)
{
    TF_TelemarketingTelefoneEntidade w;
    w.setIdEntidade(100);
    w.habilitaTelefones(true);
    w.show();
    // Starts a new row in the phone list. It is not posted yet, which is the state the closing has
    // to deal with.
    w.btnNovaLinha->click();
    ASSERT_EQ(w.CDS_Telefones.state(), data::DataSet::State::Insert);
    w.CDS_Telefones.field(QStringLiteral("DESCRICAO_TIPO")).setValue(QStringLiteral("Fixo"));
    w.CDS_Telefones.field(QStringLiteral("NUMERO_TELEFONE")).setValue(34567890);
    // Closing posts the pending row first. The type Fixo is not accepted, so the close is refused
    // and the row stays in insert with its values.
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Tipo de Telefone inválido!")});
    EXPECT_EQ(w.CDS_Telefones.state(), data::DataSet::State::Insert);

    // Correcting the type alone is enough, as the number typed before the refusal is still in the
    // row.
    w.CDS_Telefones.field(QStringLiteral("DESCRICAO_TIPO")).setValue(QStringLiteral("Celular"));
    w.B_Gravar->click();
    EXPECT_FALSE(w.isVisible());
    // The key and the entity were filled in without the user, the entity being the 100 given on
    // opening. The type is stored by its code, CE for Celular.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT concat_ws('|', id_telefone_entidade, id_entidade, tipo_telefone)"
                                       " FROM orvex_ven.telefone_entidade WHERE numero_telefone = 34567890")),
              QStringLiteral("901|100|CE"));
}

TEST_F(Contatos, TheOpenersPermissionSwitchesThePhoneEditing)
{
    TF_TelemarketingTelefoneEntidade w;
    w.setIdEntidade(100);
    for (const bool permite : {false, true}) {
        SCOPED_TRACE(permite);
        // Set before each showing, and reversible: the second round has to switch on what the
        // first switched off.
        w.habilitaTelefones(permite);
        w.show();
        EXPECT_EQ(w.btnIncluirTelefone->isEnabled(), permite);
        EXPECT_EQ(w.btnExcluirTelefone->isEnabled(), permite);
        EXPECT_EQ(w.btnNovaLinha->isEnabled(), permite);
        EXPECT_EQ(w.grdTelefones->isReadOnly(), !permite);
        w.close();
    }
}

TEST_F(Contatos, LigarDialsTheRowsPhoneThroughTheReplaceableHandler)
{
    // Adds two rows to the fixture's one: a phone with all its parts and one with no number at
    // all. The insert names no columns, so its values depend on the order of the table's columns.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.telefone_entidade VALUES (2, 100, 'CO', 1, 212, 5550100),"
                           " (3, 100, 'RC', NULL, NULL, NULL)"));
    QList<QUrl> abertos;
    // Takes the place of the program that would dial. Returning true tells the caller that the
    // address was taken.
    customer::setAbridorUrl([&](const QUrl &url) {
        abertos << url;
        return true;
    });
    TF_TelemarketingTelefoneEntidade w;
    w.setIdEntidade(100);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_EQ(w.grdTelefones->rowCount(), 3);
    QTableView *vista = w.grdTelefones->view();
    const int coluna = w.grdTelefones->columnOf(QStringLiteral("NUMERO_TELEFONE"));
    QStringList enderecos;
    for (int linha = 0; linha < 3; ++linha) {
        // The offer works on the current row of the list, so moving the selection is enough to
        // change the address it gives.
        vista->setCurrentIndex(vista->model()->index(linha, coluna));
        enderecos << w.ofertaLigacao()->enderecoAtual();
        w.ofertaLigacao()->acaoLigar()->trigger();
    }
    // The parts of the phone are joined without blanks: 1, 212 and 5550100 give tel:+12125550100.
    // The third row has nothing to join and gives an empty address.
    EXPECT_EQ(enderecos, (QStringList{QStringLiteral("tel:+556233334444"), QStringLiteral("tel:+12125550100"),
                                      QString()}));
    // A phone without digits offers nothing.
    EXPECT_EQ(abertos, (QList<QUrl>{QUrl(QStringLiteral("tel:+556233334444")),
                                    QUrl(QStringLiteral("tel:+12125550100"))}));
    EXPECT_EQ(w.ofertaLigacao()->acaoLigar()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));

    // Ctrl+L on the row, from the keyboard.
    vista->setCurrentIndex(vista->model()->index(1, coluna));
    vista->setFocus();
    // The key goes to the list, not to the action, so this also proves that the shortcut works
    // while the list has the focus.
    QTest::keyClick(vista, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(abertos.size(), 3);
    // value() gives an empty address if the third call never came, so the test fails here without
    // reading past the end.
    EXPECT_EQ(abertos.value(2), QUrl(QStringLiteral("tel:+12125550100")));

    // No program takes the address: the agent is told.
    customer::setAbridorUrl([](const QUrl &) { return false; });
    // The false from the handler is passed on to the caller and also brings up the message, which
    // shows the number without the tel: in front.
    EXPECT_FALSE(w.ofertaLigacao()->ligaAtual());
    EXPECT_EQ(dialogs.takeTexts(),
              QStringList{QStringLiteral("Não há programa de ligações configurado neste computador para discar "
                                         "+12125550100.")});
    w.close();
}

} // namespace
} // namespace orvex::test

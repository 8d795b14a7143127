#pragma once

#include "ConnectedTest.h"
#include "ScriptedDialogs.h"
#include "framework/Modal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace orvex::test {

// The lookup fixture table: codes, names with accents, quotes and comment
// markers, amounts and dates, in a fresh database.
class LookupTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        db.exec(QStringLiteral(R"SQL(
CREATE TABLE orvex_ven.teste_pesquisa (
  codigo integer PRIMARY KEY,
  razao_social varchar(60),
  nome varchar(60),
  nome_fantasia varchar(60),
  valor numeric(10,2),
  cadastro timestamp(0),
  uf varchar(2)
);
GRANT ALL ON orvex_ven.teste_pesquisa TO orvex_user;
INSERT INTO orvex_ven.teste_pesquisa VALUES
  (1, 'JOÃO DA SILVA LTDA', 'João', 'Padaria do João', 12.5, '2024-02-01', 'SP'),
  (2, 'ABC COMERCIO', 'Abc', 'ABC Fantasia', 120, '2024-03-05 10:30', 'RJ'),
  (3, 'MERCADO ABC', 'Mercado', 'Mercado Bom', 7.25, NULL, 'MG'),
  (4, 'O''BRIEN IMPORTS', 'O''Brien', 'Brien', 312, '2023-12-31', 'PR'),
  (5, 'INVASOR', '''; DROP TABLE x; --', 'Aspas', 1, '2024-01-10', 'SC'),
  (6, 'COMENTARIO', 'a /* b */ -- c', 'Comentario', 2, '2024-01-11', 'BA'),
  (12, 'DOZE', 'Doze', 'Doze Fantasia', 5, '2024-01-12', 'PE'),
  (112, 'CENTO E DOZE', 'Cento e doze', 'CD', 6, '2024-01-13', 'CE');
)SQL"));
    }
    void TearDown() override
    {
        setModalHandler({});
        ConnectedTest::TearDown();
    }

    int tableRows() const { return db.scalar(QStringLiteral("SELECT count(*) FROM orvex_ven.teste_pesquisa")).toInt(); }

    ScriptedDialogs dialogs;
};

// Shows a window and makes it the active one, so focus changes send their
// events as they do for a user (the offscreen platform activates at once).
inline void activate(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
}

template <typename T>
T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        ADD_FAILURE() << "no child " << name;
    return w;
}

// Types text key by key, accented letters included.
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(w, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

inline void click(QObject *dialog, const char *button)
{
    QTest::mouseClick(child<QToolButton>(dialog, button), Qt::LeftButton);
}

// A click on a column title, as the user sorts.
inline void clickHeader(QTableView *grid, int column)
{
    QHeaderView *h = grid->horizontalHeader();
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

inline void doubleClickRow(QTableView *grid, int row)
{
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Column `column` of every row the grid shows, as displayed.
inline QStringList columnTexts(QAbstractItemView *grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        texts << grid->model()->index(r, column).data().toString();
    return texts;
}

inline QStringList headers(QAbstractItemView *grid)
{
    QStringList texts;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        texts << grid->model()->headerData(c, Qt::Horizontal).toString();
    return texts;
}

} // namespace orvex::test

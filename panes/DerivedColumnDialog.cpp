/*
 * Builds a form with a name field, an expression field and a hidden fault label, and routes OK
 * through accept, which hands both texts to the caller's apply function. An empty fault text lets
 * QDialog::accept close the dialog. Any other fault is shown in the label, and the dialog stays
 * open with focus on the field at fault.
 */
#include "DerivedColumnDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vexaplot {

CDerivedColumnDialog::CDerivedColumnDialog(const QString& title, const DerivedColumn& start,
                                           Apply apply, QWidget* parent)
    : QDialog(parent),
      m_name(new QLineEdit(QString::fromStdU16String(start.name), this)),
      m_expression(new QLineEdit(QString::fromStdU16String(start.expression), this)),
      m_fault(new QLabel(this)),
      m_apply(std::move(apply)) {
  setObjectName(QStringLiteral("DerivedColumnDialog"));
  setWindowTitle(title);
  m_name->setObjectName(QStringLiteral("DerivedName"));
  m_expression->setObjectName(QStringLiteral("DerivedExpression"));
  m_expression->setMinimumWidth(360);
  m_expression->setToolTip(
      tr("Columns as [Name], Name or c3 (index from 0); + - * / ^, comparisons, and, or, "
         "c ? a : b; abs sqrt exp ln log10 sin cos tan asin acos atan atan2 min max floor ceil "
         "round; avg(e, n), deriv(y, x), integ(y, x)"));
  m_fault->setObjectName(QStringLiteral("DerivedFault"));
  m_fault->setWordWrap(true);
  // The fault colour is set on a copy of the label's own palette, so only that label draws in it.
  QPalette colors = m_fault->palette();
  colors.setColor(QPalette::WindowText, QColor(0xC0, 0x30, 0x00));
  m_fault->setPalette(colors);
  // Hidden until accept meets a fault; a hidden widget takes no room in the layout.
  m_fault->hide();

  auto* form = new QFormLayout;
  form->addRow(tr("&Name:"), m_name);
  form->addRow(tr("&Expression:"), m_expression);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(m_fault);
  layout->addWidget(buttons);
  (start.name.empty() ? m_name : m_expression)->setFocus();
}

void CDerivedColumnDialog::accept() {
  // Each OK press passes the current texts to apply, which decides whether the column is taken.
  // Cancel never reaches apply.
  const Fault fault =
      m_apply({m_name->text().toStdU16String(), m_expression->text().toStdU16String()});
  if (fault.text.isEmpty()) {
    QDialog::accept();
    return;
  }
  m_fault->setText(fault.text);
  m_fault->show();
  // A negative position sends focus to the name and leaves its cursor alone. Otherwise the
  // expression gets focus: for example, position 4 puts the cursor before its fifth character.
  QLineEdit* at = fault.position < 0 ? m_name : m_expression;
  at->setFocus();
  if (fault.position >= 0) at->setCursorPosition(fault.position);
}

}  // namespace vexaplot

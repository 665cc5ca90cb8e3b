#pragma once

#include <QDialog>
#include <functional>

#include "DerivedExpression.h"

class QLabel;
class QLineEdit;

namespace vexaplot {

// Asks for the name and the expression of a derived column. OK hands them to the apply
// function; the dialog closes when it takes them, else it shows the fault, puts the cursor
// where the fault is and stays open (nothing has changed).
class CDerivedColumnDialog : public QDialog {
  Q_OBJECT

 public:
  // A fault of apply: the text shown and the character of the expression it is at (-1: the
  // name is at fault).
  struct Fault {
    QString text;
    int position = -1;
  };
  // Returns no text when the column was taken.
  using Apply = std::function<Fault(const DerivedColumn&)>;

  CDerivedColumnDialog(const QString& title, const DerivedColumn& start, Apply apply,
                       QWidget* parent = nullptr);

  QLineEdit* NameEdit() const { return m_name; }
  QLineEdit* ExpressionEdit() const { return m_expression; }
  QLabel* FaultLabel() const { return m_fault; }

  void accept() override;

 private:
  QLineEdit* m_name;
  QLineEdit* m_expression;
  QLabel* m_fault;
  Apply m_apply;
};

}  // namespace vexaplot

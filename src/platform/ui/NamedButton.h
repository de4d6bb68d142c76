#pragma once

#include <QPushButton>
#include <QString>

namespace tarvo::ui {

// A push button named after its control, so that rights and tests find it.
inline QPushButton *namedButton(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

} // namespace tarvo::ui

// traceFalse: how a traced operation ends when it fails. It closes the trace
// block with `value` ("false" unless the operation traces another text) and
// gives false, so the operation ends in one statement:
//     return traceFalse(*this);
// Any tracer with traceReturn(QString) serves: zepBase and its heirs, zepLib2.
#pragma once

#include <QString>

#include <utility>

template <typename Tracer>
bool traceFalse(Tracer &tracer, QString value = QStringLiteral("false"))
{
    tracer.traceReturn(std::move(value));
    return false;
}

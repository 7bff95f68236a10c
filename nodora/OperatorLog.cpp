/*
 * Inserts each text into QOperatorDB's singleton, the function called choosing the log type it
 * goes under.
 */
#include "OperatorLog.h"

#include <chronica/QOperatorDB.h>

void WriteOperatorLog(const QString& text)
{
    QOperatorDB::GetInstance()->insertTable(E_LOG_OPERATOR, text.toLocal8Bit().constData());
}

void WriteSystemLog(const QString& text)
{
    QOperatorDB::GetInstance()->insertTable(E_LOG_SYS, text.toLocal8Bit().constData());
}

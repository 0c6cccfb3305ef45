// The traffic log of the Terminal page.

#include "device/TrafficLog.h"

#include <QPlainTextEdit>

TrafficLog::TrafficLog(QPlainTextEdit* mmTer, QObject* parent) : QObject(parent), m_mmTer(mmTer)
{
    m_mmTer->setMaximumBlockCount(LogLineLimit);
}

void TrafficLog::AddLogLine(const QString& line)
{
    m_mmTer->appendPlainText(line);
}

void TrafficLog::SpeedButton3Click()
{
    m_mmTer->clear();
}

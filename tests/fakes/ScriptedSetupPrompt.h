#pragma once
// The operator's answers to the port settings dialog for tests: records each current
// setting it was shown with and answers with `answer` (empty: Cancel).

#include "device/SerialSetupDialog.h"

#include <QList>
#include <optional>

class ScriptedSetupPrompt : public SerialSetupPrompt
{
public:
    std::optional<SerialSettings> ShowSetupDialog(const SerialSettings& current) override
    {
        shown << current;
        return answer;
    }
    QList<SerialSettings> shown;
    std::optional<SerialSettings> answer;
};

// Fuzz target for the rich-text reader: random bytes are read into a document, whose
// text and formats are then walked and, for small inputs, laid out.

#include "support/ui/RichTextReader.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The document needs fonts, so a GUI application on the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTextDocument document;
    ReadRichText(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), document);
    qsizetype characters = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            characters += it.fragment().length();
    }
    if (characters > static_cast<qsizetype>(size))
        __builtin_trap(); // every shown character comes from at least one input byte
    if (size < 4096) {
        document.setTextWidth(400);
        (void)document.size();
    }
    return 0;
}

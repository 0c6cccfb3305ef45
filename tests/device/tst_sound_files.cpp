// The generated sound cues: four short, distinct, audible 16-bit PCM mono wave files.

#include <QFile>
#include <QTest>
#include <QtEndian>

class SoundFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void cuesAreShortAudibleWaveFiles_data();
    void cuesAreShortAudibleWaveFiles();
    void cuesDiffer();
};

namespace {

QByteArray ReadCue(const QString& name)
{
    QFile file(qEnvironmentVariable("KRV_BINARY_DIR") + "/sound/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

quint32 U32(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint16 U16(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

} // namespace

void SoundFilesTest::cuesAreShortAudibleWaveFiles_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"read.wav", "write.wav", "erase.wav", "error.wav"})
        QTest::newRow(name) << QString(name);
}

void SoundFilesTest::cuesAreShortAudibleWaveFiles()
{
    QFETCH(QString, name);
    const QByteArray wave = ReadCue(name);
    QVERIFY2(wave.size() > 44, "missing or empty");
    QCOMPARE(wave.left(4), QByteArray("RIFF"));
    QCOMPARE(U32(wave, 4), quint32(wave.size() - 8));
    QCOMPARE(wave.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(U16(wave, 20), quint16(1)); // PCM
    QCOMPARE(U16(wave, 22), quint16(1)); // mono
    QCOMPARE(U16(wave, 34), quint16(16));
    const quint32 rate = U32(wave, 24);
    QCOMPARE(wave.mid(36, 4), QByteArray("data"));
    const quint32 dataBytes = U32(wave, 40);
    QCOMPARE(dataBytes, quint32(wave.size() - 44));
    const double seconds = double(dataBytes) / 2 / rate;
    QVERIFY2(seconds > 0.1 && seconds < 0.6, qPrintable(QString::number(seconds)));
    int peak = 0;
    for (quint32 i = 44; i + 1 < quint32(wave.size()); i += 2)
        peak = std::max(peak, std::abs(int(qint16(U16(wave, int(i))))));
    QVERIFY2(peak > 8000 && peak < 32767, "too quiet or clipped");
}

void SoundFilesTest::cuesDiffer()
{
    const QByteArray cues[] = {ReadCue("read.wav"), ReadCue("write.wav"), ReadCue("erase.wav"),
                               ReadCue("error.wav")};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            QVERIFY(cues[i] != cues[j]);
}

QTEST_APPLESS_MAIN(SoundFilesTest)
#include "tst_sound_files.moc"

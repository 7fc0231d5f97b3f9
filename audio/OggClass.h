#pragma once
// The converter: MP3, MP3 inside RIFF and Ogg Vorbis (and PCM WAV) into a canonical PCM WAV file, with
// the converter's status codes and messages. The decoders are linked in; nothing is loaded at run time,
// so Init only counts the instance and IsLoaded is True after it.
#include <QObject>
#include <QString>

class OGGClass : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~OGGClass() override;

    /// Converts filename into DestinationWavFile; returns the status code and raises the status event.
    int16_t ConvertMP3ToWav(const QString& filename, const QString& DestinationWavFile);
    void Init(int16_t fOrceinit = 0);
    void Deinit();
    bool IsLoaded() const { return m_loaded; }

    /// The message of a status code; codes not in the table give "Unexpected error" (and code 255).
    static QString StatusMessage(int code, int* reportedCode = nullptr);

signals:
    void RaiseConverterStatus(const QString& message, int code);

private:
    bool m_loaded = false;
    bool m_counted = false;
};

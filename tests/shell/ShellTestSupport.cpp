#include "ShellTestSupport.h"

#include "controls/Button.h"
#include "controls/InternetNavigator1.h"
#include "core/windows/MessageForm.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

void ShellTest::TearDown()
{
    delete m_watch;
    m_watch = nullptr;
    QuendaTest::TearDown();
}

void ShellTest::answerNextMessageBox(int result)
{
    m_answered = false;
    m_text.clear();
    delete m_watch;
    auto* timer = new QTimer;
    m_watch = timer;
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, result] {
        auto* box = qobject_cast<FormMessage*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        m_text = box->Label1 ? box->Label1->text() : QString();
        m_answered = true;
        box->MyButtons_Click(result == 1 ? 0 : 1);
    });
    timer->start(10);
}

UrlCatcher::UrlCatcher()
{
    InternetNavigator1::setOpener([this](const QUrl& url) {
        urls.append(url);
        return true;
    });
}

UrlCatcher::~UrlCatcher()
{
    InternetNavigator1::setOpener({});
}

#include "quote_ticker.h"

#include <cmath>

bool QuoteTicker::tick(qint64 nowMs, const std::function<void()>& draw)
{
    if (m_shown >= m_sentence.size()) {
        if (!m_holding) {
            m_holding = true;
            m_holdStart = nowMs;
        }
        if (nowMs - m_holdStart < HoldMs)
            return false;
        m_holding = false;
        if (draw)
            draw();
    }
    if (m_shown <= m_sentence.size())
        ++m_shown;
    // Until a sentence has been drawn the strip keeps the text it was designed with.
    return !m_sentence.isEmpty();
}

void QuoteTicker::startSentence(const QString& sentence)
{
    m_sentence = sentence;
    m_shown = 0;
}

int DrawSentenceNumber(double r, int limit)
{
    return int(std::nearbyint(r * limit));
}

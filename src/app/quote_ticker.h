#pragma once
// The quote strip's typing: one more character of the sentence on each tick; a complete
// sentence is held for five seconds, then the next one is drawn and typed from its first
// character on that same tick. The hold is a state measured on a monotonic clock (so it does
// not care about midnight), not a wait inside the tick.

#include <QString>
#include <functional>

class QuoteTicker {
public:
    static constexpr qint64 HoldMs = 5000;

    // One tick at monotonic time nowMs. `draw` is called when a hold ends; it may start a new
    // sentence (startSentence) or leave the old one. Returns true when the strip must now show
    // caption().
    bool tick(qint64 nowMs, const std::function<void()>& draw);

    // The sentence to type next, from nothing on show.
    void startSentence(const QString& sentence);

    QString caption() const { return m_sentence.left(m_shown); }
    const QString& sentence() const { return m_sentence; }
    int shown() const { return m_shown; }
    bool holding() const { return m_holding; }

private:
    QString m_sentence;
    int m_shown = 0;
    bool m_holding = false;
    qint64 m_holdStart = 0;
};

// Drawn sentence number: r in [0, 1) scaled to 0..limit, halves to the even neighbour.
int DrawSentenceNumber(double r, int limit);

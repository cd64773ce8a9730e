/*
 * Runs the police notebook: it lists the chapters with accepted quests and two collections of
 * notes, opens the chosen one and shows a quest's text or a note's picture. Update is a state
 * machine: a chapter is chosen, its lines slide out, the list is built and slides in, and from a
 * quest the hand moves on to the detail page; cancelling goes back level by level. Chapters,
 * quests and notes share one set of line arrays, so building one list replaces the last. The save
 * data keeps the chapter, the list position and the scroll marks.
 */
#include "game/main/notebook/cpolicenote.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/quest/cquestdef.h"
#include "game/scenario/script_sound.h"
#include "system/debug_print.h"

namespace {

constexpr int kSoundDecide = 1;
constexpr int kSoundCancel = 2;
constexpr int kSoundMove = 4;
constexpr int kQuestsScanned = 99;
// As a stored scroll mark, 255 means the quest has no position yet and ShowDetail asks the log for
// one.
constexpr uint8_t kNoMark = 255;
constexpr int kTitleCut = 10;
constexpr char kEllipsis[] = "\x81\x63";
// With 30 notes each, the collections span memo texts 10-39 and 40-69. The cover's own texts start
// at 70, so neither range can grow by itself.
constexpr int kFirstNote[2] = {10, 40};
constexpr int kNotesPerCollection = 30;
constexpr int16_t kRightBarDX = 421;
constexpr int16_t kRightBarDY = 11;
constexpr int16_t kHidden = -1000;

void Sound(int n)
{
    ScriptSound::Current().SoundEffectPlay(n, 1, 0, 100, 0, 35, 0);
}

bool IsLeadByte(uint8_t c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The number of bytes of `text` up to `limit` that end on a character
// boundary of the game's code page.
size_t CharBoundary(const char* text, size_t length, size_t limit)
{
    size_t at = 0;
    while (at < length) {
        // A lead byte with nothing after it counts as one byte, which keeps the walk inside
        // length. With a limit of 10, nine single bytes followed by a pair stop at 9 rather than
        // split the pair.
        const size_t step = IsLeadByte(static_cast<uint8_t>(text[at])) && at + 1 < length ? 2 : 1;
        if (at + step > limit) {
            break;
        }
        at += step;
    }
    return at;
}

} // namespace

// Flags can be set together, so the order of the tests is the priority: a quest both reported and
// done gives 103, not 102. CPoliceMenu draws no icon for -1.
int PoliceStatusIcon(uint8_t flags)
{
    if (flags & CQuestLog::kReported) {
        return 103;
    }
    if (flags & CQuestLog::kExpired) {
        return 104;
    }
    if (flags & CQuestLog::kDone) {
        return 102;
    }
    if (flags & CQuestLog::kLatest) {
        return 101;
    }
    return -1;
}

// Titles under 10 bytes are copied whole. From 10 bytes on, at most 10 are kept, ending on a
// character boundary, and the two-byte ellipsis follows: 12 single-byte letters become 10 plus the
// ellipsis.
void MakePoliceTitleLine(char* out, const char* title)
{
    const size_t whole = strnlen(title, CPoliceNote::kLineBytes);
    size_t length = CharBoundary(title, whole, CPoliceNote::kLineBytes - 1);
    if (whole >= static_cast<size_t>(CPoliceNote::kLineBytes)) {
        DebugPrint("CPoliceNote: a quest title of more than %d bytes is cut\n",
                   CPoliceNote::kLineBytes - 1);
    }
    const bool cut = length >= static_cast<size_t>(kTitleCut);
    if (cut) {
        length = CharBoundary(title, length, kTitleCut);
    }
    std::memcpy(out, title, length);
    out[length] = '\0';
    if (cut) {
        std::memcpy(out + length, kEllipsis, sizeof(kEllipsis));
    }
}

// Untimed quests come first, then the order field decides. Equal quests compare false both ways,
// as the sort in BuildQuestList requires.
bool PoliceQuestBefore(const CQuestDef& a, const CQuestDef& b)
{
    if (a.IsTimed() != b.IsTimed()) {
        return !a.IsTimed();
    }
    return a.order < b.order;
}

// Replaces the three windows with fresh ones, so it has to run before SetupWindows, whose settings
// it would wipe out.
void CPoliceNote::BuildWindows()
{
    CPoliceMenu left;
    CYr6Window loop;
    CPoliceInfo right;
    m_Left = left;
    m_Loop = loop;
    m_Right = right;
}

void CPoliceNote::SetupWindows()
{
    CGlobal& g = *g_pGlobal;
    // The pointers lead into this object's own array, so a plain copy of the object would still
    // point at the original's lines.
    for (int i = 0; i < kEntries; ++i) {
        m_apszLine[i] = m_aszLine[i];
    }
    m_Left.SetupList(
        {kEntries, kLineBytes, kLeftLines, 21, &m_aszLine[0][0], m_adwValue, m_abEnable}, 52, 2,
        this, this);

    m_Right.SetupPage(&m_aszRightLines[0][0], 1, &m_Left, this, this);
    if (m_Right.m_ != nullptr) {
        m_Right.m_->m_nVisibleLines = kLeftLines;
        m_Right.m_->m_nLineCount = kLeftLines;
    }
    if (m_Loop.Init(&g.m_Window) != 0 && m_Loop.m_ != nullptr) {
        m_Loop.m_->m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    }
}

void CPoliceNote::AddLine(const char* text, uint32_t value)
{
    if (m_nLines >= kEntries) {
        return;
    }
    std::snprintf(m_aszLine[m_nLines], kLineBytes, "%s", text);
    m_adwValue[m_nLines] = value;
    m_abEnable[m_nLines] = 1;
    ++m_nLines;
}

// Rebuilds the shared lines as the chapter list and recounts m_wDoneCount, which the cover shows.
// It leaves the cursor alone, so the caller has to place it.
void CPoliceNote::BuildChapterList()
{
    CQuestLog& log = g_pGlobal->m_QuestLog;
    for (int i = 0; i < kEntries; ++i) {
        m_apszLine[i] = m_aszLine[i];
        m_aszLine[i][0] = '\0';
    }
    std::fill(std::begin(m_abEnable), std::end(m_abEnable), uint8_t{0});
    std::fill(std::begin(m_adwValue), std::end(m_adwValue), 0u);
    m_nLines = 0;
    m_wDoneCount = 0;
    bool present[kChapters] = {};
    for (int q = 0; q < kQuestsScanned; ++q) {
        const CQuestDef* def = log.GetQuestDef(q);
        if (def == nullptr || def->number == CQuestDef::kEnd) {
            break;
        }
        // A zero number skips just this slot, while kEnd or a null definition ends the scan.
        if (def->number == 0) {
            continue;
        }
        const uint8_t flags = log.GetFlags(q);
        if (!(flags & CQuestLog::kAccepted)) {
            continue;
        }
        // Counted before the chapter check, so done quests of a chapter that is not listed still
        // add to the total.
        if (flags & CQuestLog::kDone) {
            ++m_wDoneCount;
        }
        const int c = def->GetChapter();
        if (c >= kChapters) {
            DebugPrint("CPoliceNote: quest %d names chapter %d, not listed\n", q, c);
            continue;
        }
        present[c] = true;
    }
    // A second pass over the marks lists each chapter once and in ascending order, whatever the
    // order of the quests.
    for (int c = 0; c < kChapters; ++c) {
        if (present[c]) {
            AddLine(log.GetMemoText(c), static_cast<uint32_t>(c));
        }
    }
    AddLine(log.GetMemoText(kFirstCollection), kFirstCollection);
    AddLine(log.GetMemoText(kSecondCollection), kSecondCollection);
    if (m_Left.m_ != nullptr) {
        m_Left.m_->m_nLineCount = static_cast<int16_t>(m_nLines);
    }
}

// Sorts the chapter's quests by index, then lists the accepted ones, so m_adwValue maps a line
// back to its quest. Lines left from a longer list stay in the arrays; LineValue and CPoliceMenu
// ignore them by checking m_nLines.
void CPoliceNote::BuildQuestList(uint32_t chapter, int cursorLine)
{
    CQuestLog& log = g_pGlobal->m_QuestLog;
    int order[kQuestsScanned] = {};
    int count = 0;
    for (int q = 0; q < kQuestsScanned; ++q) {
        const CQuestDef* def = log.GetQuestDef(q);
        if (def == nullptr || def->number == CQuestDef::kEnd) {
            break;
        }
        if (def->number != 0 && static_cast<uint32_t>(def->GetChapter()) == chapter) {
            order[count++] = q;
        }
    }
    // Only indices with a definition were collected, so the results can be dereferenced. The
    // stable sort keeps quest number order where the order fields are equal.
    std::stable_sort(order, order + count, [&log](int a, int b) {
        return PoliceQuestBefore(*log.GetQuestDef(a), *log.GetQuestDef(b));
    });
    m_nLines = 0;
    for (int i = 0; i < count; ++i) {
        const int q = order[i];
        if (!(log.GetFlags(q) & CQuestLog::kAccepted)) {
            continue;
        }
        MakePoliceTitleLine(m_aszLine[m_nLines], log.GetQuestTitle(q));
        m_adwValue[m_nLines] = static_cast<uint32_t>(q);
        m_abEnable[m_nLines] = 1;
        ++m_nLines;
    }
    if (cursorLine >= 0 && cursorLine < m_nLines) {
        ShowDetail(cursorLine);
    }
}

void CPoliceNote::BuildCollection(uint32_t collection, int cursorLine)
{
    CQuestLog& log = g_pGlobal->m_QuestLog;
    const int first = kFirstNote[collection == kSecondCollection ? 1 : 0];
    m_nLines = 0;
    for (int n = first; n < first + kNotesPerCollection; ++n) {
        const char* text = log.GetMemoText(n);
        if (text[0] == '\0') {
            continue;
        }
        if (m_nLines == cursorLine) {
            RequestNotePicture(n);
        }
        AddLine(text, static_cast<uint32_t>(n));
    }
}

// Records the number for CPoliceInfo, which draws no picture for a negative one. Number 7 asks for
// c_note07.itp.
void CPoliceNote::RequestNotePicture(int32_t number)
{
    m_nPicture = number;
    if (number < 0) {
        return;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "c_note%02d.itp", number);
    RequestPicture(name);
}

int32_t CPoliceNote::LineValue(int line) const
{
    return line >= 0 && line < m_nLines ? static_cast<int32_t>(m_adwValue[line]) : -1;
}

int32_t CPoliceNote::SelectedLine() const
{
    if (m_Left.m_ == nullptr) {
        return -1;
    }
    return m_Left.m_->m_nTopLine + m_Left.m_->m_nCursor;
}

// Resumes at the quest's saved scroll line. Without a mark, a first build with kNoMark supplies
// the starting line; the second build starts from that line and its result becomes the page's line
// count.
void CPoliceNote::ShowDetail(int line)
{
    const int32_t q = LineValue(line);
    if (q < 0 || m_Right.m_ == nullptr) {
        return;
    }
    CQuestLog& log = g_pGlobal->m_QuestLog;
    uint8_t* marks = g_pGlobal->m_SaveData.m_QuestScrollMark;
    int start = q <= 99 ? marks[q] : kNoMark;
    if (start == kNoMark) {
        start = log.BuildDetailLines(q, 0, kDetailLines, kNoMark);
    }
    m_Right.m_->m_nTopLine = static_cast<int16_t>(start);
    m_Right.m_->m_nLineCount =
        static_cast<int16_t>(log.BuildDetailLines(q, start, kDetailLines, 1));
    if (q <= 99) {
        marks[q] = static_cast<uint8_t>(m_Right.m_->m_nTopLine);
    }
}

// Unlike ShowDetail, it starts from the top line that the window's input has already moved, and it
// leaves the line count as it is.
void CPoliceNote::ScrollDetail(int line)
{
    const int32_t q = LineValue(line);
    if (q < 0 || m_Right.m_ == nullptr) {
        return;
    }
    g_pGlobal->m_QuestLog.BuildDetailLines(q, m_Right.m_->m_nTopLine, kDetailLines, 1);
    if (q <= 99) {
        g_pGlobal->m_SaveData.m_QuestScrollMark[q] = static_cast<uint8_t>(m_Right.m_->m_nTopLine);
    }
}

void CPoliceNote::Run()
{
    // m_bClose is set by cancelling in the chapter list, so the deeper pages have to be left
    // first.
    RunPages(m_Left, m_Right, m_Loop, "etc", kPictureBuffer, kFolder, [this] {
        Update();
        return m_bClose != 0;
    });
}

void CPoliceNote::Release()
{
    ReleasePicture();
    ReleaseTextures();
}

void CPoliceNote::Update()
{
    CGlobal& g = *g_pGlobal;
    CSSaveData& save = g.m_SaveData;
    CWindowWork* lw = m_Left.m_;
    CWindowWork* rw = m_Right.m_;
    const uint32_t word = g.m_Pad.m_dwMenuWord;
    // Taken before any input is handled; kList reads the selection again as u, because Input may
    // move the cursor.
    const int32_t line = SelectedLine();
    // In these states the picture is about to be replaced. Without the exception the old one, no
    // longer loading, would be marked ready again and appear for a moment.
    if (m_nState != kStart && m_nState != kChaptersOut && m_nState != kBuildList &&
        m_nState != kChangePicture && m_nState != kBackToCover && !IsPictureBusy()) {
        m_bPictureReady = 1;
    }
    switch (m_nState) {
    case kStart: {
        m_bPictureReady = 0;
        LoadTextures();
        RequestNotePicture(0);
        StartSlideIn();
        int cursor = 0;
        for (int i = 0; i < m_nLines; ++i) {
            if (m_adwValue[i] == save.m_PoliceChapter) {
                cursor = i;
                break;
            }
        }
        if (lw != nullptr) {
            lw->m_nTopLine = 0;
            lw->m_nCursor = std::min(cursor, kLeftLines - 1);
            lw->m_nTopLine = static_cast<int16_t>(cursor - lw->m_nCursor);
            lw->m_nPrevCursor = lw->m_nCursor;
            lw->m_nPrevTopLine = lw->m_nTopLine;
        }
        m_wChosen = save.m_PoliceChapter;
        m_nState = kChaptersIn;
        break;
    }
    case kChaptersIn:
        if (StepLineSlide(100.0f, 0.0f, 50.0f, 0.65f)) {
            m_nState = kChapterList;
        }
        m_fHandY = -2.0f * m_afLineOffset[0][0];
        break;
    case kChapterList: {
        const int r = m_Left.Input(word);
        if (r == CYr6Menu::kCancel) {
            Sound(kSoundCancel);
            m_bClose = 1;
            break;
        }
        if (r == CYr6Menu::kMoved) {
            Sound(kSoundMove);
        } else if (r == 0 && LineValue(line) >= 0) {
            StartPageTurn(4);
            m_wChosen = static_cast<uint16_t>(LineValue(line));
            StartLinesOut();
            m_bPictureReady = 0;
            m_nState = kChaptersOut;
        }
        StepCursorBob(0.0f, 2.0f, 1.15f);
        break;
    }
    case kChaptersOut:
        if (StepLineSlide(0.0f, -18.0f, 22.0f, 0.6f)) {
            ParkLines();
            m_nState = kBuildList;
        }
        break;
    case kBuildList: {
        int cursor = 0;
        int top = 0;
        // The saved position belongs to the saved chapter, so another chapter starts at the top.
        // The test has to come before m_PoliceChapter is overwritten below.
        if (m_wChosen == save.m_PoliceChapter) {
            cursor = save.m_PoliceCursor;
            top = save.m_PoliceTop;
        }
        save.m_PoliceChapter = static_cast<uint8_t>(m_wChosen);
        if (IsQuestList()) {
            BuildQuestList(m_wChosen, top + cursor);
        } else {
            BuildCollection(m_wChosen, top + cursor);
        }
        if (top + cursor >= m_nLines) {
            top = 0;
            cursor = 0;
        }
        if (lw != nullptr) {
            lw->m_nLineCount = static_cast<int16_t>(m_nLines);
            lw->m_nVisibleLines = kListLines;
            lw->m_nTopLine = static_cast<int16_t>(top);
            lw->m_nCursor = cursor;
            lw->m_nPrevTopLine = lw->m_nTopLine;
            lw->m_nPrevCursor = cursor;
        }
        m_nShownLine = top + cursor;
        m_nState = kListIn;
        break;
    }
    case kListIn:
        StepCursorBob(0.0f, 2.0f, 1.15f);
        if (StepLineSlide(0.0f, -200.0f, 150.0f, 0.65f)) {
            m_fHandX = 2.0f;
            m_fHandY = 38.0f;
            m_nHandCountdown = 180;
            m_nState = kHandSettle;
        }
        break;
    case kHandSettle:
        if (StepCursorBob(2.0f, 38.0f, 1.5f)) {
            if (IsQuestList() && rw != nullptr) {
                m_Right.m_nBarX = static_cast<int16_t>(rw->m_nX + kRightBarDX);
                m_Right.m_nBarY = static_cast<int16_t>(rw->m_nY + kRightBarDY);
            }
            m_nState = kList;
        }
        break;
    case kList: {
        const int r = m_Left.Input(word);
        const int32_t u = SelectedLine();
        if (r == CYr6Menu::kMoved || r == 0) {
            StartPageTurn(u - m_nShownLine);
        }
        if (r == CYr6Menu::kCancel) {
            m_Right.m_nBarX = kHidden;
            m_Right.m_nBarY = kHidden;
            StartPageTurn(-4);
            // Saved before BuildChapterList and the cursor reset below, which replace the list
            // position.
            if (lw != nullptr) {
                save.m_PoliceCursor = static_cast<uint8_t>(lw->m_nCursor);
                save.m_PoliceTop = static_cast<uint8_t>(lw->m_nTopLine);
            }
            BuildChapterList();
            int cursor = 0;
            for (int i = 0; i < m_nLines; ++i) {
                if (m_adwValue[i] == m_wChosen) {
                    cursor = i;
                    break;
                }
            }
            if (lw != nullptr) {
                lw->m_nVisibleLines = kListLines;
                lw->m_nTopLine = 0;
                lw->m_nCursor = cursor;
                lw->m_nPrevTopLine = 0;
                lw->m_nPrevCursor = cursor;
            }
            m_bPictureReady = 0;
            StartLinesOut();
            m_fHandX = 0.0f;
            m_fHandY = -18.0f;
            m_nHandCountdown = 180;
            m_nState = kBackToCover;
            break;
        }
        StepCursorBob(0.0f, 2.0f, 1.15f);
        // The page follows the cursor on a pass without input, not on the one that moves it.
        // Quests change their text at once; notes go through kChangePicture, with the old picture
        // hidden first.
        if (r == CYr6Menu::kNone && u >= 0 && u < m_nLines && u != m_nShownLine) {
            m_nShownLine = u;
            if (IsQuestList()) {
                ShowDetail(u);
            } else {
                m_bPictureReady = 0;
                m_nState = kChangePicture;
            }
        } else if (r == 0 && IsQuestList() && rw != nullptr && lw != nullptr) {
            m_Right.m_nBarX = static_cast<int16_t>(rw->m_nX + kRightBarDX);
            m_Right.m_nBarY = static_cast<int16_t>(rw->m_nY + kRightBarDY);
            Sound(kSoundDecide);
            m_fHandX = 110.0f;
            // With the cursor on row 3 this starts at -80, and kHandToDetail steers towards -60.
            m_fHandY = -20.0f - 20.0f * static_cast<float>(lw->m_nCursor);
            m_nHandCountdown = 180;
            ShowDetail(u);
            m_nState = kHandToDetail;
        }
        break;
    }
    case kChangePicture:
        RequestNotePicture(line >= 0 && line < m_nLines && m_abEnable[line] != 0 ? LineValue(line)
                                                                                 : -1);
        m_nState = kList;
        break;
    case kHandToDetail:
        if (lw != nullptr &&
            StepCursorBob(100.0f, -20.0f * static_cast<float>(lw->m_nCursor), 1.5f)) {
            // From here until the return to kList, m_nShownLine counts lines of the detail page,
            // not of the quest list; kHandToList sets it back.
            m_nShownLine = rw != nullptr ? rw->m_nTopLine + rw->m_nCursor : m_nShownLine;
            m_nState = kDetail;
        }
        break;
    case kBackToCover:
        RequestNotePicture(0);
        m_nState = kChaptersBack;
        break;
    case kChaptersBack:
        StepCursorBob(0.0f, -18.0f, 0.6f);
        if (StepLineSlide(0.0f, -18.0f, 22.0f, 0.6f)) {
            m_nState = kChapterList;
        }
        break;
    case kDetail: {
        const int r = m_Right.Input(word);
        const int32_t q = rw != nullptr ? rw->m_nTopLine + rw->m_nCursor : 0;
        if (r == CYr6Menu::kCancel) {
            Sound(kSoundCancel);
            m_fHandX = 110.0f;
            m_fHandY = 20.0f - 20.0f * static_cast<float>(lw != nullptr ? lw->m_nCursor : 0);
            m_nHandCountdown = 180;
            m_nState = kHandToList;
            break;
        }
        StepCursorBob(0.0f, 2.0f, 1.15f);
        if (r == CYr6Menu::kMoved) {
            ScrollDetail(line);
            if (q != m_nShownLine) {
                Sound(kSoundMove);
            }
            m_nShownLine = q;
        }
        break;
    }
    case kHandToList:
        StepCursorBob(100.0f, 20.0f * static_cast<float>(lw != nullptr ? lw->m_nCursor : 0), -0.6f);
        // The trip ends on the counter, one above the 180 set when it began, and not on
        // StepCursorBob's result as in kHandToDetail.
        if (m_nHandCountdown >= 181) {
            m_nHandCountdown = 0;
            StepCursorBob(2.0f, 38.0f, 0.6f);
            m_nShownLine = line;
            m_nState = kList;
        }
        break;
    default:
        break;
    }
    StartPageTurn(0);
    StepPageTurn();
}

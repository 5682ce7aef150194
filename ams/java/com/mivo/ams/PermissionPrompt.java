package com.mivo.ams;

import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.Ticker;

import com.mivo.i18n.I18N;
import com.mivo.midp.lcdui.DisplayAccess;
import com.mivo.i18n.TextIds;
import com.mivo.security.AnswerWait;
import com.mivo.security.PromptChoices;
import com.mivo.security.SecurityPolicy;

/**
 * A permission question, shown modally on the asking MIDlet's Display: first the question with
 * "yes" and "no", then the answers of that side that the level offers (PromptChoices); a side
 * offering one answer gives it at once. On a MIDlet's Display the question is held in front
 * (DisplayAccess.hold): the MIDlet's own switches meanwhile choose what follows it, and afterwards
 * the screen it chose comes, else the one it showed before. The Display's owner may decide what
 * follows instead (whenAnswered: the task manager, whose screen before may be a splash that ended
 * meanwhile).
 *
 * The asking thread waits in waitForAnswer (an AnswerWait: when the asker is the Display's event
 * thread itself, as in a commandAction or keyPressed, it serves the Display's events meanwhile);
 * the event thread runs commandAction and sets the answer under the wait's monitor. The answer
 * is -1 until then, and is set only once the screen before is back.
 */
public final class PermissionPrompt implements CommandListener {
    private final int level;
    private final String question;
    private final int group;
    private final Command yes = new Command(I18N.getString(TextIds.YES), Command.OK, 1);
    private final Command no = new Command(I18N.getString(TextIds.NO), Command.CANCEL, 1);
    private final Command back = new Command(I18N.getString(TextIds.BACK), Command.CANCEL, 1);
    private final Command confirm = new Command(I18N.getString(TextIds.OK), Command.OK, 1);
    private int answer = -1;
    private boolean ending;  // the answer is given; the screen before is coming back
    private int[] rows;
    private List choices;
    private Display display;
    private Runnable answered;
    /** Guards answer and ending; over once the answer is set. */
    private final AnswerWait answerWait = new AnswerWait() {
        protected boolean isOver() {
            return answer >= 0;
        }
    };

    public PermissionPrompt(int level, String question, int group) {
        this.level = level;
        this.question = question;
        this.group = group;
    }

    /**
     * Runs action once the question is answered (or dismissed), on the answering thread, in place
     * of going back to the screen shown before. Before show.
     */
    void whenAnswered(Runnable action) {
        answered = action;
    }

    /** Shows the question on the display in place of its current screen (again: from its start). */
    public void show(Display d) {
        display = d;
        showQuestion();
    }

    private void showQuestion() {
        Form q = new Form(SecurityPolicy.getGroupName(group));
        q.append(new StringItem(null, question));
        q.addCommand(yes);
        q.addCommand(no);
        q.setCommandListener(this);
        showScreen(q);
    }

    /** The rows of one side; one row answers at once, more are offered as a list. */
    private void showChoices(int first, int last) {
        rows = PromptChoices.rows(level, first, last);
        if (rows.length == 0) {
            return;
        }
        if (rows.length == 1) {
            setAnswer(PromptChoices.modeOf(rows[0]));
            return;
        }
        choices = new List(SecurityPolicy.getGroupName(group), List.EXCLUSIVE);
        for (int i = 0; i < rows.length; i++) {
            choices.append(I18N.getString(PromptChoices.textOf(rows[i])), null);
        }
        choices.setSelectedIndex(PromptChoices.selectedIndex(rows, level), true);
        choices.setTicker(new Ticker(question));
        choices.addCommand(confirm);
        choices.addCommand(back);
        choices.setCommandListener(this);
        showScreen(choices);
    }

    private void showScreen(Displayable screen) {
        if (answered == null) {
            DisplayAccess.get().hold(display, screen);
        } else {
            display.setCurrent(screen);
        }
    }

    public void commandAction(Command c, Displayable d) {
        if (answered()) {
            return;
        }
        if (c == yes) {
            showChoices(PromptChoices.FIRST_YES, PromptChoices.LAST_YES);
        } else if (c == no) {
            showChoices(PromptChoices.FIRST_NO, PromptChoices.LAST_NO);
        } else if (c == back) {
            showQuestion();
        } else if (c == confirm || c == List.SELECT_COMMAND) {
            answerFromSelection();
        }
    }

    /** The mode of the selected row becomes the answer. */
    public int answerFromSelection() {
        int i = choices.getSelectedIndex();
        setAnswer(PromptChoices.modeOf(rows[i < 0 ? 0 : i]));
        return answer;
    }

    /** Ends the question unanswered: a denial for this time. */
    public void dismiss() {
        setAnswer(SecurityPolicy.MODE_NO_THIS_TIME);
    }

    private boolean answered() {
        synchronized (answerWait) {
            return answer >= 0 || ending;
        }
    }

    /**
     * The screen before comes back (or the owner's action runs) before the asking thread learns
     * the answer: woken first, it could ask its next question at once, and the restore would then
     * replace that question's screen, leaving the thread waiting on a question nobody sees.
     */
    private void setAnswer(int mode) {
        synchronized (answerWait) {
            if (answer >= 0 || ending) {
                return;
            }
            ending = true;
        }
        try {
            if (answered != null) {
                answered.run();
            } else if (display != null) {
                DisplayAccess.get().release(display);
            }
        } finally {
            synchronized (answerWait) {
                answer = mode;
                answerWait.wakeAll();
            }
        }
    }

    /** Returns once the question is answered (or dismissed); the mode 0..5. */
    public int waitForAnswer() {
        answerWait.await();
        synchronized (answerWait) {
            return answer;
        }
    }
}

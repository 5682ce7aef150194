package com.mivo.media;

import javax.microedition.media.MediaException;
import javax.microedition.media.control.MIDIControl;
import javax.microedition.media.control.PitchControl;
import javax.microedition.media.control.TempoControl;

/** MIDIControl, PitchControl and TempoControl (and so RateControl) of a MIDI player. */
final class MidiControlImpl extends RateControlImpl implements MIDIControl, PitchControl, TempoControl {
    final MidiPlayerPeer midi;

    MidiControlImpl(CoreBasicPlayer player, MidiPlayerPeer midi) {
        super(player, midi);
        this.midi = midi;
    }

    private static void range(int v, int low, int high) {
        if (v < low || v > high) {
            throw new IllegalArgumentException("Midi player error: null");
        }
    }

    public int setPitch(int millisemitones) {
        return midi.setPitch(millisemitones);
    }

    public int getPitch() {
        return midi.getPitch();
    }

    public int getMaxPitch() {
        return midi.getMaxPitch();
    }

    public int getMinPitch() {
        return midi.getMinPitch();
    }

    public int setTempo(int millitempo) {
        return midi.setTempo(millitempo);
    }

    public int getTempo() {
        return midi.getTempo();
    }

    public boolean isBankQuerySupported() {
        return false;
    }

    public int[] getProgram(int channel) throws MediaException {
        throw new MediaException();
    }

    public int getChannelVolume(int channel) {
        player.checkPrefetched();
        range(channel, 0, 15);
        return midi.midiQuery(channel);
    }

    public void setProgram(int channel, int bank, int program) {
        player.checkPrefetched();
        range(channel, 0, 15);
        range(bank, -1, 16383);
        range(program, 0, 127);
        if (bank != -1) {
            shortMidiEvent(0xB0 | channel, 0, bank >> 7);
            shortMidiEvent(0xB0 | channel, 0x20, bank & 0x7F);
        }
        shortMidiEvent(0xC0 | channel, program, 0);
    }

    public void setChannelVolume(int channel, int volume) {
        player.checkPrefetched();
        range(channel, 0, 15);
        range(volume, 0, 127);
        shortMidiEvent(0xB0 | channel, 7, volume);
    }

    public int[] getBankList(boolean custom) throws MediaException {
        throw new MediaException();
    }

    public int[] getProgramList(int bank) throws MediaException {
        throw new MediaException();
    }

    public String getProgramName(int bank, int prog) throws MediaException {
        throw new MediaException();
    }

    public String getKeyName(int bank, int prog, int key) throws MediaException {
        throw new MediaException();
    }

    public void shortMidiEvent(int type, int data1, int data2) {
        player.checkPrefetched();
        if (type > 0xEF) {
            range(type, 0xF8, 0xFF);
        } else {
            range(type, 0x80, 0xEF);
        }
        range(data1, 0, 127);
        range(data2, 0, 127);
        midi.shortMidiEvent(type, data1, data2);
    }

    public int longMidiEvent(byte[] data, int offset, int length) {
        player.checkPrefetched();
        if (data == null || offset < 0 || length < 0 || offset + length > data.length) {
            throw new IllegalArgumentException();
        }
        if (length == 0) {
            return 0;
        }
        return midi.longMidiEvent(data, offset, length);
    }
}

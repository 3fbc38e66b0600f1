#!/usr/bin/env python3
"""Makes the game's sounds from recipes, at staging, with sox, espeak-ng and oggenc.

Usage: audiogen.py <recipe file> <audio folder>

A recipe line names the file below the audio folder, its sample rate, channel count and sample
size, and its source:

    sound/succeed.wav  22050 1 16  sox synth 0.4 sine 660-990 fade 0 0.4 0.1
    speech/welcome.wav 22050 1 16  say Welcome to the park.

"sox ARGS": sox makes the samples from nothing (-n) with ARGS (synth and effects).
"say TEXT": espeak-ng speaks the text and sox converts it to the file's format.
"loop SECONDS ARGS": sox makes the samples as with "sox ARGS", then the last SECONDS are faded
into the beginning and cut off, so that the sound repeats without a seam (rain, wind).
A ".wav" file is written by sox (more than two channels give the extensible header); an ".ogg"
file is encoded by oggenc from 16-bit samples with a fixed stream serial. Blank lines and lines
starting with '#' are skipped. A file newer than the recipe file and this script is kept, so
staging again costs nothing.
"""

import array
import math
import os
import shlex
import subprocess
import sys
import tempfile


class RecipeError(Exception):
    pass


def parse(path):
    recipes = []
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            fields = text.split(None, 5)
            if len(fields) < 6:
                raise RecipeError(f"{path}:{number}: expected: file rate channels bits sox|say ...")
            name, rate, channels, bits, kind, rest = fields
            if kind not in ("sox", "say", "loop"):
                raise RecipeError(f"{path}:{number}: unknown source '{kind}'")
            if os.path.splitext(name)[1] not in (".wav", ".ogg"):
                raise RecipeError(f"{path}:{number}: only .wav and .ogg files are made")
            if name.startswith("/") or ".." in name.split("/"):
                raise RecipeError(f"{path}:{number}: '{name}' leaves the audio folder")
            try:
                rate, channels, bits = int(rate), int(channels), int(bits)
            except ValueError:
                raise RecipeError(f"{path}:{number}: rate, channels and bits are numbers")
            if bits not in (8, 16) or not 1 <= channels <= 8 or not 1000 <= rate <= 192000:
                raise RecipeError(f"{path}:{number}: unsupported format {rate} Hz, {channels} ch, {bits} bit")
            if name.endswith(".ogg") and bits != 16:
                raise RecipeError(f"{path}:{number}: Ogg files decode to 16 bits")
            if kind == "loop":
                seconds = rest.split(None, 1)
                try:
                    if len(seconds) < 2 or not float(seconds[0]) > 0:
                        raise ValueError
                except ValueError:
                    raise RecipeError(f"{path}:{number}: expected: loop SECONDS sox-arguments")
            recipes.append((number, name, rate, channels, bits, kind, rest))
    return recipes


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        raise RecipeError(f"{' '.join(command)} failed:\n{result.stdout}")


def crossfade_loop(raw, channels, frames_faded):
    """The samples with their last frames_faded frames faded into the first ones and cut off.

    The end then runs on into the beginning: the last kept frame is followed, on repeat, by the
    first faded one, which is the frame after it in the made sound. Equal-power weights keep the
    level of uncorrelated material (noise) steady through the fade."""
    samples = array.array("h")
    samples.frombytes(raw)
    frames = len(samples) // channels
    if not 0 < frames_faded <= frames // 2:
        raise RecipeError(f"a loop fade of {frames_faded} frames needs a sound of twice as many ({frames})")
    kept = frames - frames_faded
    out = samples[:kept * channels]
    for frame in range(frames_faded):
        rising = math.sqrt(frame / frames_faded)
        falling = math.sqrt(1.0 - frame / frames_faded)
        for channel in range(channels):
            head = samples[frame * channels + channel]
            tail = samples[(kept + frame) * channels + channel]
            value = round(head * rising + tail * falling)
            out[frame * channels + channel] = max(-32768, min(32767, value))
    return out.tobytes()


def make_wave(target, rate, channels, bits, kind, rest, work):
    # -R: repeatable (fixed seeds), -D: no dither, so the same recipe gives the same samples.
    output = ["-r", str(rate), "-c", str(channels), "-b", str(bits), "-e",
              "unsigned-integer" if bits == 8 else "signed-integer", "-t", "wav", target]
    if kind == "sox":
        run(["sox", "-R", "-D", "-n"] + output + shlex.split(rest))
    elif kind == "loop":
        seconds, arguments = rest.split(None, 1)
        raw_format = ["-r", str(rate), "-c", str(channels), "-b", "16", "-e", "signed-integer", "-t", "raw"]
        made = os.path.join(work, "made.raw")
        looped = os.path.join(work, "looped.raw")
        run(["sox", "-R", "-D", "-n"] + raw_format + [made] + shlex.split(arguments))
        with open(made, "rb") as source:
            raw = source.read()
        with open(looped, "wb") as sink:
            sink.write(crossfade_loop(raw, channels, round(float(seconds) * rate)))
        run(["sox", "-R", "-D"] + raw_format + [looped] + output)
    else:
        spoken = os.path.join(work, "spoken.wav")
        run(["espeak-ng", "-w", spoken, rest])
        run(["sox", "-R", "-D", spoken] + output)


def make(recipe, audio_folder, work):
    number, name, rate, channels, bits, kind, rest = recipe
    target = os.path.join(audio_folder, name)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    # Written beside the target and renamed, so that a failed run leaves no half file behind.
    partial = target + ".partial"
    try:
        if name.endswith(".wav"):
            make_wave(partial, rate, channels, bits, kind, rest, work)
        else:
            samples = os.path.join(work, "samples.wav")
            make_wave(samples, rate, channels, 16, kind, rest, work)
            run(["oggenc", "-Q", "-s", str(number), "-o", partial, samples])
        os.replace(partial, target)
    finally:
        if os.path.exists(partial):
            os.remove(partial)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    recipe_file, audio_folder = argv[1], argv[2]
    try:
        recipes = parse(recipe_file)
        newest_input = max(os.path.getmtime(recipe_file), os.path.getmtime(__file__))
        with tempfile.TemporaryDirectory(prefix="audiogen-") as work:
            for recipe in recipes:
                target = os.path.join(audio_folder, recipe[1])
                if os.path.exists(target) and os.path.getmtime(target) >= newest_input:
                    continue
                make(recipe, audio_folder, work)
    except (RecipeError, OSError) as error:
        print(f"audiogen: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

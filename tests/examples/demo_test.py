"""examples/demo.sh as `make demo` runs it, on a copy of examples/ beside a build whose bin/ links
to the programs of this build: a program it needs and that is not built fails the demo with a line
naming it while the other folders still run; without Xvfb and DISPLAY everything is converted and
the window demos say why they show nothing; with Xvfb the canvas and the menus are shown, and
the screenshots hold what the canvas draws.

    demo_test.py SOURCE_DIRECTORY PROGRAM_DIRECTORY"""
import os
import shutil
import subprocess
import sys
import tempfile

failures = []
checks = 0


def check(condition, what, run=None):
    global checks
    checks += 1
    if not condition:
        failures.append(what + (f"\n--- out:\n{run.stdout}\n--- err:\n{run.stderr}" if run else ""))


def tree(directory, source, programs, leave_out=()):
    """A copy of examples/ and a build/bin of links to the programs, but those left out."""
    shutil.copytree(os.path.join(source, "examples"), os.path.join(directory, "examples"),
                    symlinks=True)
    bin_directory = os.path.join(directory, "build", "bin")
    os.makedirs(bin_directory)
    for name in os.listdir(programs):
        if name not in leave_out:
            os.symlink(os.path.join(programs, name), os.path.join(bin_directory, name))
    return os.path.join(directory, "examples", "demo.sh")


def without(tools, directory):
    """A PATH of links to everything on PATH but `tools`."""
    os.makedirs(directory)
    for entry in os.environ["PATH"].split(":"):
        if not os.path.isdir(entry):
            continue
        for name in os.listdir(entry):
            link = os.path.join(directory, name)
            if name not in tools and not os.path.lexists(link):
                os.symlink(os.path.join(entry, name), link)
    return directory


def demo(script, *folders, env=None):
    return subprocess.run([script, *folders], capture_output=True, text=True, timeout=300,
                          env=env)


def colour_counts(png):
    """How many pixels of the screenshot are pure red and pure blue."""
    ppm = subprocess.run(["pngtopnm", png], capture_output=True, check=True).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    pixels = ppm[at + 1:]
    assert fields[0] == b"P6" and fields[3] == b"255", "not an 8-bit P6 picture"
    rgb = [pixels[i:i + 3] for i in range(0, len(pixels), 3)]
    return rgb.count(b"\xff\x00\x00"), rgb.count(b"\x00\x00\xff")


def main(source, programs):
    with tempfile.TemporaryDirectory(prefix="demo") as directory:
        script = tree(os.path.join(directory, "short"), source, programs, {"canvas_driver"})
        run = demo(script, "moss", "window")
        check(run.returncode == 1, "a missing driver fails the demo", run)
        check("make demo: window: canvas_driver is not built (make demo builds it)\n" in run.stderr,
              "the line names the missing driver", run)
        check("$ zorexec moss export wells wells-again.moss" in run.stdout,
              "the other folders still run", run)

        script = tree(os.path.join(directory, "whole"), source, programs)
        env = dict(os.environ, PATH=without({"Xvfb"}, os.path.join(directory, "path")))
        env.pop("DISPLAY", None)
        run = demo(script, "raster", "window", "menus", env=env)
        check(run.returncode == 0, "without Xvfb the demo succeeds", run)
        check(run.stdout.count("# Xvfb is missing, so nothing is shown on a screen here") == 2,
              "and says twice why nothing is shown", run)
        check("TIFF 30 x 20, 3 bands of 8 bits, MULTIBAND\n" in run.stdout and
              "Description of Image pic.tif" in run.stdout, "and the image is still described", run)

        run = demo(script, "window", "menus")
        check(run.returncode == 0, "with Xvfb the windows are shown", run)
        results = os.path.join(directory, "whole", "build", "demo")
        red, blue = colour_counts(os.path.join(results, "window", "canvas.png"))
        # The canvas's line is 40 pixels long and its filled box 40 by 40.
        check(red >= 40 and blue >= 1600, f"the canvas shows {red} red and {blue} blue pixels")
        # The map's square, 80 by 60 pixels, shows 160 by 120 once zoomed in at the centre.
        square, _ = colour_counts(os.path.join(results, "window", "map.png"))
        zoomed, _ = colour_counts(os.path.join(results, "window", "map-zoomed.png"))
        check(4700 <= square <= 5000 and 18900 <= zoomed <= 19500,
              f"the map's square of {square} red pixels shows {zoomed} zoomed in")
        with open(os.path.join(results, "window", "map-listing.txt")) as listing:
            check(" Map extent: " in listing.read(), "the zoomed map's box is listed")
        with open(os.path.join(results, "window", "form-events.txt")) as events:
            check('value 0 14 "Harbour Street"' in events.read(), "the form got what was typed")
        with open(os.path.join(results, "menus", "form.txt")) as form:
            check(form.read() == "Named roads.\nThe form has ended.\n", "the menu form ended on OK")
    for failure in failures:
        print("FAILED:", failure)
    print(f"demo: {checks - len(failures)} of {checks} checks hold")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])

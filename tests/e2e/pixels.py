#!/usr/bin/env python3
"""Pixel checks on a window picture taken with `import -depth 8 ppm:FILE`.

  pixels.py count KIND FILE X0 Y0 X1 Y1 [X0 Y0 X1 Y1 ...]
                                          pixels of KIND in [X0,X1) x [Y0,Y1); with
                                          several regions, their counts on one line
  pixels.py inkcols FILE X0 Y0 X1 Y1 [GX0 GX1]
                                          "FIRST LAST": the first and last column
                                          holding ink in that region ("-1 -1": none);
                                          each row's ground colour is taken from its
                                          columns [GX0,GX1) when given (a wider strip
                                          that the ink cannot dominate)
  pixels.py inkrows FILE X0 Y0 X1 Y1 [GX0 GX1]
                                          "FIRST LAST": the first and last row holding
                                          ink in that region ("-1 -1": none); the
                                          ground as for inkcols
  pixels.py runs FILE X0 Y0 X1 Y1 GAP     "FIRST LAST FIRST LAST ...": the runs of
                                          columns holding ink in that region, a run
                                          ending where GAP columns without ink follow
  pixels.py drawn BEFORE AFTER X0 Y0 X1 Y1
                                          "CHANGED INK": how many pixels of that region
                                          differ between two pictures, and the ink in
                                          it in the second
  pixels.py hash FILE X0 Y0 X1 Y1         a digest of that region's pixels
  pixels.py pixel FILE X Y                "R G B" of one pixel
  pixels.py size FILE                     "WIDTH HEIGHT"
  pixels.py near R,G,B FILE X0 Y0 X1 Y1   pixels within 12 of that colour in each channel
  pixels.py mass FILE X0 Y0 X1 Y1         the region's darkness: the sum of 765 - (R + G + B)
  pixels.py diff FILE1 FILE2 X0 Y0 X1 Y1  "COUNT X0 Y0 X1 Y1": how many pixels differ
                                          between the pictures, and their bounds
  pixels.py diffat FILE1 X1 Y1 FILE2 X2 Y2 W H [SLACK]
                                          the same for a W x H region at (X1, Y1) in the
                                          first picture and at (X2, Y2) in the second;
                                          the bounds relative to the region; with SLACK,
                                          the second region is moved by up to SLACK pixels
                                          each way and the smallest difference is told

KIND: darkblue (the header's band), green (the progress bar's fill), link
(the status bar's blue update link), red (a pure red ground), dark (the
strokes of dark text, black or dark blue: some channel below 80; grey text
has none), ink (pixels far from the commonest
colour of their row in the region: whatever is drawn on its background).
The region is clipped to the picture.
"""
import hashlib
import sys


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, i = [], 0
    while len(fields) < 4:
        while i < len(data) and data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while i < len(data) and data[i:i + 1] != b"\n":
                i += 1
            continue
        j = i
        while j < len(data) and not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit("not an 8-bit binary PPM: " + path)
    width, height = int(fields[1]), int(fields[2])
    pixels = data[i + 1:i + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise SystemExit("short PPM: " + path)
    return width, height, pixels


def region(image, x0, y0, x1, y1):
    width, height, pixels = image
    x0, x1 = max(0, x0), min(width, x1)
    y0, y1 = max(0, y0), min(height, y1)
    for y in range(y0, y1):
        row = pixels[(y * width + x0) * 3:(y * width + x1) * 3]
        for k in range(0, len(row), 3):
            yield row[k], row[k + 1], row[k + 2]


def is_darkblue(r, g, b):
    return r < 80 and g < 110 and 90 <= b <= 180 and b >= r + 50


def is_green(r, g, b):
    return g >= 200 and g >= b + 40 and g >= r + 20


def is_link(r, g, b):
    return b >= 200 and r < 110 and g < 150 and b >= g + 80


def is_red(r, g, b):
    return r >= 200 and g < 60 and b < 60


def is_dark(r, g, b):
    return min(r, g, b) < 80


def ink_rows(image, x0, y0, x1, y1, gx0=None, gx1=None):
    # Row by row: a panel's background may run through a vertical gradient.
    # Yields, per row, the ink flags of its pixels (far from the row's
    # commonest colour, counted over [gx0, gx1) when given).
    for y in range(y0, y1):
        row = list(region(image, x0, y, x1, y + 1))
        if not row:
            continue
        strip = row if gx0 is None else list(region(image, gx0, y, gx1, y + 1))
        counts = {}
        for p in strip:
            counts[p] = counts.get(p, 0) + 1
        ground = max(counts, key=counts.get)
        yield [sum(abs(a - b) for a, b in zip(p, ground)) > 150 for p in row]


def count_ink(image, x0, y0, x1, y1):
    return sum(sum(flags) for flags in ink_rows(image, x0, y0, x1, y1))


def ink_columns(image, x0, y0, x1, y1, gx0=None, gx1=None):
    width = image[0]
    x0 = max(0, x0)
    first, last = -1, -1
    for flags in ink_rows(image, x0, y0, min(width, x1), y1, gx0, gx1):
        for k, ink in enumerate(flags):
            if ink:
                first = x0 + k if first < 0 else min(first, x0 + k)
                last = max(last, x0 + k)
    return first, last


def main(args):
    if args[0] == "size":
        width, height, _ = load(args[1])
        print(width, height)
    elif args[0] == "hash":
        image = load(args[1])
        x0, y0, x1, y1 = map(int, args[2:6])
        digest = hashlib.sha1()
        for p in region(image, x0, y0, x1, y1):
            digest.update(bytes(p))
        print(digest.hexdigest())
    elif args[0] == "drawn":
        before, after = load(args[1]), load(args[2])
        x0, y0, x1, y1 = map(int, args[3:7])
        changed = sum(1 for p, q in zip(region(before, x0, y0, x1, y1), region(after, x0, y0, x1, y1)) if p != q)
        print(changed, count_ink(after, x0, y0, x1, y1))
    elif args[0] == "inkcols":
        image = load(args[1])
        print(*ink_columns(image, *map(int, args[2:8])))
    elif args[0] == "runs":
        image = load(args[1])
        x0, y0, x1, y1, gap = map(int, args[2:7])
        x0 = max(0, x0)
        columns = set()
        for flags in ink_rows(image, x0, y0, min(image[0], x1), y1):
            columns.update(x0 + k for k, ink in enumerate(flags) if ink)
        runs = []
        for x in sorted(columns):
            if runs and x - runs[-1][1] <= gap:
                runs[-1][1] = x
            else:
                runs.append([x, x])
        print(*(v for run in runs for v in run))
    elif args[0] == "inkrows":
        image = load(args[1])
        x0, y0, x1, y1 = map(int, args[2:6])
        y0 = max(0, y0)
        rows = [y0 + k for k, flags in enumerate(ink_rows(image, x0, y0, x1, y1, *map(int, args[6:8]))) if any(flags)]
        print(*(rows[0], rows[-1]) if rows else (-1, -1))
    elif args[0] == "pixel":
        image = load(args[1])
        x, y = int(args[2]), int(args[3])
        for p in region(image, x, y, x + 1, y + 1):
            print(*p)
            return
        raise SystemExit("outside the picture: %d,%d" % (x, y))
    elif args[0] == "count":
        image = load(args[2])
        numbers = list(map(int, args[3:]))
        if not numbers or len(numbers) % 4:
            raise SystemExit(__doc__)
        counts = []
        for k in range(0, len(numbers), 4):
            x0, y0, x1, y1 = numbers[k:k + 4]
            if args[1] == "ink":
                counts.append(count_ink(image, x0, y0, x1, y1))
                continue
            test = {"darkblue": is_darkblue, "green": is_green, "link": is_link, "red": is_red,
                    "dark": is_dark}[args[1]]
            counts.append(sum(1 for p in region(image, x0, y0, x1, y1) if test(*p)))
        print(*counts)
    elif args[0] == "near":
        want = [int(v) for v in args[1].split(",")]
        image = load(args[2])
        x0, y0, x1, y1 = map(int, args[3:7])
        print(sum(1 for p in region(image, x0, y0, x1, y1) if all(abs(a - b) <= 12 for a, b in zip(p, want))))
    elif args[0] == "mass":
        image = load(args[1])
        x0, y0, x1, y1 = map(int, args[2:6])
        print(sum(765 - sum(p) for p in region(image, x0, y0, x1, y1)))
    elif args[0] == "diff":
        first, second = load(args[1]), load(args[2])
        x0, y0, x1, y1 = map(int, args[3:7])
        count, bounds = 0, None
        for y in range(y0, y1):
            a = list(region(first, x0, y, x1, y + 1))
            b = list(region(second, x0, y, x1, y + 1))
            for i, (p, q) in enumerate(zip(a, b)):
                if p != q:
                    count += 1
                    x = max(0, x0) + i
                    bounds = (x, y, x, y) if bounds is None else (
                        min(bounds[0], x), min(bounds[1], y), max(bounds[2], x), max(bounds[3], y))
        print(count, *(bounds or (0, 0, 0, 0)))
    elif args[0] == "diffat":
        first, second = load(args[1]), load(args[4])
        ax, ay, bx, by, w, h = map(int, (args[2], args[3], args[5], args[6], args[7], args[8]))
        slack = int(args[9]) if len(args) > 9 else 0

        def compare(ox, oy):
            count, bounds = 0, None
            for y in range(h):
                a = list(region(first, ax, ay + y, ax + w, ay + y + 1))
                b = list(region(second, bx + ox, by + oy + y, bx + ox + w, by + oy + y + 1))
                for x, (p, q) in enumerate(zip(a, b)):
                    if p != q:
                        count += 1
                        bounds = (x, y, x, y) if bounds is None else (
                            min(bounds[0], x), min(bounds[1], y), max(bounds[2], x), max(bounds[3], y))
            return count, bounds

        best = min((compare(ox, oy) for oy in range(-slack, slack + 1) for ox in range(-slack, slack + 1)),
                   key=lambda r: r[0])
        print(best[0], *(best[1] or (0, 0, 0, 0)))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])

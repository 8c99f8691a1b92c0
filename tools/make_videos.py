#!/usr/bin/env python3
"""Remakes the media room's videos with Debian's ffmpeg command line (only needed to change them).

    tools/make_videos.py [content/assets/video]

colours.mp4: 3 s of MPEG-4 at 10 frames a second, 64x48, one solid colour per second
(red, green 0x008000, blue). countdown.webm: 2 s of VP8 at 10 frames a second, 64x48: a white bar that
shrinks by a fifth every 0.4 s over a dark ground.
"""
import os
import subprocess
import sys


def run(args):
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"] + args, check=True)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("content", "assets", "video")
    os.makedirs(out, exist_ok=True)
    colours = "".join(
        f"color=c={c}:s=64x48:r=10:d=1[{i}];" for i, c in enumerate(["red", "green", "blue"])
    ) + "[0][1][2]concat=n=3:v=1:a=0[v]"
    run(["-filter_complex", colours, "-map", "[v]", "-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p",
         "-movflags", "+faststart", os.path.join(out, "colours.mp4")])
    bar = ("color=c=0x202020:s=64x48:r=10:d=2,"
           "drawbox=x=4:y=20:w='trunc(56*(1-floor(t/0.4)/5))':h=8:color=white:t=fill")
    run(["-filter_complex", bar, "-c:v", "libvpx", "-b:v", "64k", "-pix_fmt", "yuv420p",
         os.path.join(out, "countdown.webm")])


if __name__ == "__main__":
    main()

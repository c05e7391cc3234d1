// The page around the programs: loads vornview or memberlist (?program=memberlist), resumes
// the machine when its sleep ends, draws a changed frame as the sleep ends, passes
// keys while the canvas has focus, and puts dropped or picked files into C:\YOURS\ (an
// art pack's ZIP archive unpacked into a folder of its name there: zip_reader.js).
// With ?script the program waits for vvPage.runScript(TEXT), which runs a headless script in
// virtual time as fast as the page can, as the native headless runner would (for tests).
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const program = params.get('program') === 'memberlist' ? 'memberlist' : 'vornview';
  const scripted = params.has('script');
  const canvas = document.getElementById('screen');
  // The pictures go to an offscreen canvas that hands each finished frame straight to the
  // browser's compositor: a change costs no layout, paint or commit of the page around it.
  const surface = canvas.transferControlToOffscreen ? canvas.transferControlToOffscreen() : canvas;
  const context = surface.getContext('2d', { alpha: false });
  const status = document.getElementById('status');
  const help = document.getElementById('help');
  // What the page did, for tests and measurements: runs of the machine and their time.
  const page = { state: 'loading', firstFrameMs: null, framesDrawn: 0, shots: 0, runs: 0, runMs: 0 };
  window.vvPage = page;
  document.title = program;
  document.getElementById('link-' + program).className = 'current';
  if (program === 'memberlist') {
    help.textContent = 'Any key ends a scene. Pause stops, F10 held runs 8x, F12 saves a PNG, Alt+Enter full screen.';
  }

  let ready = false;
  let paused = false;
  let drawnSerial = 0;
  let image = null;  // the frame's pixels, kept between draws
  const swallowed = new Set();  // keys whose release stays on the page

  const Module = {
    noInitialRun: scripted,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => {
      ready = true;
      page.state = scripted ? 'waiting' : 'running';
      setTimeout(() => { draw(); afterRun(); }, 0);  // the program has run up to its first sleep by then
    },
  };

  page.runScript = (text) => {
    page.state = 'running';
    Module.callMain(['--script', text]);
    draw();
    afterRun();
  };
  // The canvas as the page shows it: an ImageData, and width, height and RGBA bytes in base64.
  page.canvasImage = () => context.getImageData(0, 0, surface.width, surface.height);
  page.canvasPixels = () => {
    const data = page.canvasImage().data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: surface.width, height: surface.height, rgba: btoa(binary) };
  };
  page.virtualMs = () => Module._vv_virtual_ms();
  window.Module = Module;

  function say(text) { status.textContent = text; }

  // The canvas keeps the frame's native size (CSS scales it); only the rectangle that changed
  // since the last draw is put, straight from the machine's memory through a view kept
  // between draws (made again when the frame moves or the memory grows).
  function frameImage(width, height) {
    const pointer = Module._vv_frame_pixels();
    const buffer = Module.HEAPU8.buffer;
    if (!image || image.width !== width || image.height !== height || image.data.buffer !== buffer ||
        image.data.byteOffset !== pointer) {
      image = new ImageData(new Uint8ClampedArray(buffer, pointer, width * height * 4), width, height);
    }
    return image;
  }

  function draw() {
    const serial = Module._vv_frame_serial();
    if (serial === drawnSerial) return;
    const width = Module._vv_frame_width();
    const height = Module._vv_frame_height();
    if (!width || !height) return;
    if (surface.width !== width || surface.height !== height) {
      surface.width = width;  // clears the canvas: all of it is drawn below
      surface.height = height;
      context.putImageData(frameImage(width, height), 0, 0);
    } else {
      const change = Module._vv_frame_change() >> 2;
      const [left, top, right, bottom] = Module.HEAP32.subarray(change, change + 4);
      if (right > left) context.putImageData(frameImage(width, height), 0, 0, left, top, right - left, bottom - top);
    }
    Module._vv_frame_drawn();
    drawnSerial = serial;
    page.framesDrawn++;
    if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
  }

  // The machine sleeps at a retrace until the page's clock reaches its virtual clock: a sleep
  // shorter than about a display frame ends at the next animation frame, a longer one (or one
  // in a hidden tab, which has no animation frames) on a timer. The picture of that retrace is
  // drawn when the sleep ends, on time, in the same task that resumes the machine.
  const frameMs = 1000 / 60;
  let wakeTimer = null;
  let wakeFrame = null;

  function afterRun() {
    if (page.state === 'running' && !Module.vvResume && !Module._vv_program_running()) {
      draw();  // the last picture is on the canvas before the page says the program ended
      page.state = 'ended';
      if (!scripted) say(program + ' has ended; reload the page to start it again.');
    }
  }

  function run() {
    wakeTimer = null;
    wakeFrame = null;
    if (!Module.vvResume) return;
    draw();
    if (paused) return;
    const resume = Module.vvResume;
    Module.vvResume = null;
    const start = performance.now();
    resume();
    page.runs++;
    page.runMs += performance.now() - start;
    afterRun();
  }

  Module.vvSleep = (ms) => {
    if (ms > 0 && ms <= frameMs + 4 && !document.hidden) wakeFrame = requestAnimationFrame(() => run());
    else wakeTimer = setTimeout(run, ms);
  };

  function withString(text, use) {
    const size = Module.lengthBytesUTF8(text) + 1;
    const pointer = Module._malloc(size);
    Module.stringToUTF8(text, pointer, size);
    try { return use(pointer); } finally { Module._free(pointer); }
  }

  function sendKey(code, down) {
    return ready && withString(code, (pointer) => Module._vv_key(pointer, down ? 1 : 0)) === 1;
  }

  function setFast(fast) { if (ready) Module._vv_set_fast(fast ? 1 : 0); }

  function togglePause() {
    paused = !paused;
    if (ready) Module._vv_set_paused(paused ? 1 : 0);
    say(paused ? 'Paused: Pause resumes.' : '');
    if (!paused && !wakeTimer && !wakeFrame) run();
  }

  function saveScreenshot() {
    const name = 'VVSHOT' + String(page.shots++ % 100).padStart(2, '0') + '.PNG';
    const png = surface.convertToBlob ? surface.convertToBlob({ type: 'image/png' })
      : new Promise((done) => canvas.toBlob(done, 'image/png'));
    png.then((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
      say('Screenshot saved as ' + name + '.');
    });
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else canvas.requestFullscreen().catch(() => {});
  }

  // The page's keys first, as the window keeps its own; then the PC's.
  canvas.addEventListener('keydown', (event) => {
    const code = event.code;
    if (code === 'F11') return;  // left to the browser
    event.preventDefault();
    if (code === 'Pause') { if (!event.repeat) togglePause(); return; }
    if (code === 'F10') { setFast(true); return; }
    if (code === 'F12') { if (!event.repeat) saveScreenshot(); return; }
    if ((code === 'Enter' || code === 'NumpadEnter') && event.altKey) {
      swallowed.add(code);
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (!paused) sendKey(code, true);
  });
  canvas.addEventListener('keyup', (event) => {
    const code = event.code;
    if (code === 'F11') return;
    event.preventDefault();
    if (code === 'F10') { setFast(false); return; }
    if (code === 'Pause' || code === 'F12' || swallowed.delete(code)) return;
    sendKey(code, false);
  });
  canvas.addEventListener('blur', () => {
    if (!ready) return;
    Module._vv_release_keys();
    setFast(false);
  });
  canvas.addEventListener('mousedown', () => canvas.focus());
  canvas.focus();

  async function addFiles(files) {
    if (program !== 'vornview' || !ready) return;
    // Files are named as the list names them (8.3, upper case); those its masks leave out
    // are said apart.
    const listed = [], unlisted = [], refused = [], packs = [];
    let masks = '';
    // One file into the machine's C:\YOURS\ by `add` (vv_add_file or vv_add_entry):
    // 1 shown by the list, 2 stored but not shown, 0 refused; the message names it.
    const store = (bytes, add) => {
      const data = Module._malloc(Math.max(bytes.length, 1));
      Module.HEAPU8.set(bytes, data);
      const result = add(data, bytes.length);
      Module._free(data);
      if (result === 2) masks = Module.UTF8ToString(Module._vv_masks());
      return { result, message: Module.UTF8ToString(Module._vv_message()) };
    };
    for (const file of files) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (window.vvZip && vvZip.isZip(bytes)) {
        packs.push(await addArchive(file.name, bytes, store));
        continue;
      }
      const { result, message } = store(bytes, (data, size) =>
        withString(file.name, (name) => Module._vv_add_file(name, data, size)));
      if (result === 1) listed.push(message);
      else if (result === 2) unlisted.push(message);
      else refused.push('Not added: ' + message + '.');
    }
    const said = [];
    if (listed.length) said.push('In C:\\YOURS\\: ' + listed.join(', ') + '.');
    if (unlisted.length) {
      said.push((listed.length ? 'Not' : 'In C:\\YOURS\\ but not') + ' shown by the list (not art it selects, ' + masks +
        '): ' + unlisted.join(', ') + '.');
    }
    for (const pack of packs) said.push(pack.said);
    if (said.length || refused.length) say(said.concat(refused).join(' '));
    page.filesAdded = (page.filesAdded || 0) + listed.length + unlisted.length +
      packs.reduce((sum, pack) => sum + pack.stored, 0);
    canvas.focus();
  }

  // An art pack dropped as it is shared: its files unpacked into C:\YOURS\<its name>\ in
  // their folders, what was left out named with the reason.
  async function addArchive(archiveName, bytes, store) {
    const unpacked = await vvZip.unpackZip(bytes);
    if (unpacked.error) return { stored: 0, said: 'Not added: ' + archiveName + ': ' + unpacked.error + '.' };
    let shown = 0, hidden = 0, folder = '';
    const leftOut = unpacked.leftOut.map((entry) => entry.path + ' (' + entry.reason + ')');
    for (const entry of unpacked.files) {
      const { result, message } = store(entry.data, (data, size) =>
        withString(archiveName, (archive) => withString(entry.path, (path) => Module._vv_add_entry(archive, path, data, size))));
      if (result === 0) { leftOut.push(entry.path + ' (' + message + ')'); continue; }
      if (result === 1) shown++; else hidden++;
      folder = folder || message.split('\\')[0];
    }
    const parts = [];
    if (shown + hidden) {
      parts.push(archiveName + ' unpacked into C:\\YOURS\\' + folder + '\\: ' + (shown + hidden) + ' files' +
        (hidden ? ', ' + hidden + ' of them not shown by the list (not art it selects)' : '') + '.');
    } else {
      parts.push(archiveName + ': no file could be unpacked.');
    }
    if (leftOut.length) {
      const named = leftOut.slice(0, 5).join(', ') + (leftOut.length > 5 ? ' and ' + (leftOut.length - 5) + ' more' : '');
      parts.push('Left out of ' + archiveName + ': ' + named + '.');
    }
    return { stored: shown + hidden, said: parts.join(' ') };
  }

  const picker = document.getElementById('files');
  picker.addEventListener('change', () => { addFiles(Array.from(picker.files)); picker.value = ''; });
  document.addEventListener('dragover', (event) => { event.preventDefault(); document.body.classList.add('dragging'); });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    addFiles(Array.from(event.dataTransfer.files));
  });
  if (program !== 'vornview') picker.disabled = true;

  // The program's files start downloading together, not one after the other.
  const files = program === 'vornview' ? ['vornview.wasm', 'vornview.data'] : ['memberlist.wasm'];
  for (const file of files) {
    const link = document.createElement('link');
    Object.assign(link, { rel: 'preload', href: file, as: 'fetch', crossOrigin: 'anonymous' });
    document.head.appendChild(link);
  }
  const loader = document.createElement('script');
  loader.src = program + '.js';
  loader.onerror = () => say('Cannot load ' + program + '.js.');
  document.body.appendChild(loader);
})();

// What the browser tests share: a static server for the built page on a loopback port, the
// system Chromium driven by puppeteer-core, and the native programs to compare with.
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const repository = path.resolve(__dirname, '..', '..');
// The built page (HELIUM_WEB_SITE, else build-web/site) and the native build (HELIUM_NATIVE_BUILD,
// else build), where helium and helium-props are.
const site = path.resolve(process.env.HELIUM_WEB_SITE || path.join(repository, 'build-web', 'site'));
const nativeBuild = path.resolve(process.env.HELIUM_NATIVE_BUILD || path.join(repository, 'build'));
const artifacts = path.resolve(process.env.HELIUM_WEB_ARTIFACTS || path.join(site, '..', 'test-artifacts'));
const shippedCoefficients = path.join(repository, 'data', 'HELIUM.COF');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm' };

// Serves `site` on 127.0.0.1 at a port the system picks.
function startServer() {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

// Chromium from CHROMIUM, else the first chromium on PATH.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).stdout.trim();
    if (found) return found;
  }
  throw new Error('no chromium on PATH: install Debian\'s chromium or set CHROMIUM');
}

async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'helium-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox'); // root (CI) cannot use the sandbox
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), args, headless: true });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page on the site, ready once the worker has loaded the library; downloads go to a fresh
// folder.
async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'helium-downloads-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads,
    eventsEnabled: true });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  return { page, downloads, errors };
}

// The file a click downloads, once it is complete; it is removed, so the next download of the
// same name is found again.
async function downloaded(downloads, name, timeout = 10000) {
  const file = path.join(downloads, name);
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    if (fs.existsSync(file)) {
      const bytes = fs.readFileSync(file, 'latin1');
      fs.rmSync(file);
      return bytes;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`${name} was not downloaded`);
}

async function screenshot(page, name) {
  fs.mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: path.join(artifacts, `${name}.png`), fullPage: true });
}

// helium-props on the shipped coefficient file: its output (status 0, or 1 when some rows
// failed), or an Error with the output and status for a command that did not run.
function props(args, input = '') {
  const run = spawnSync(path.join(nativeBuild, 'src', 'cli', 'helium-props'), args,
    { encoding: 'utf8', input, maxBuffer: 1 << 28, env: { ...process.env, HELIUM_COF: shippedCoefficients } });
  if (run.status === 0 || run.status === 1) return run.stdout;
  throw Object.assign(new Error(`helium-props ${args.join(' ')}: status ${run.status}: ${run.stderr}`),
    { stdout: run.stdout, status: run.status });
}

// The native console program on `input` piped in, in a folder holding `coefficients` as
// HELIUM.COF (none when null): its output bytes (latin1) and status.
function consoleProgram(input, coefficients = shippedCoefficients) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'helium-console-'));
  if (coefficients) fs.copyFileSync(coefficients, path.join(folder, 'HELIUM.COF'));
  const run = spawnSync(path.join(nativeBuild, 'helium'), [], { cwd: folder, input, encoding: 'latin1' });
  fs.rmSync(folder, { recursive: true, force: true });
  return { output: run.stdout, status: run.status };
}

module.exports = { repository, startServer, launchBrowser, openPage, downloaded, screenshot, props,
  consoleProgram };

"use strict";

// The routing table, live: the state from /api/v1/state, then every change from the
// events WebSocket. Every text from the server goes into the page as text, never as markup.

const ChangedMarkMs = 4000;
const ReconnectMs = 2000;

const page = {
  state: null,
  rows: new Map(),
  session: { takingEnabled: false, operator: null, token: null },
  takeRow: null,
  eventsDuringLoad: null,
};

function byId(id) {
  return document.getElementById(id);
}

function routeWords(route) {
  if (route.kind === "unknown") {
    return "not read";
  }
  return route.words;
}

function showLine(line) {
  const state = byId("line-state");
  state.textContent = line.text;
  state.dataset.state = line.state;
}

function fillRow(row, output) {
  row.cells[0].textContent = output.name;
  row.cells[1].textContent = output.address;
  row.cells[2].textContent = routeWords(output.route);
  row.cells[2].dataset.kind = output.route.kind;
  row.dataset.search = (output.name + "\n" + output.route.words).toLowerCase();
}

function makeRow(output) {
  const row = document.createElement("tr");
  row.setAttribute("role", "row");
  row.dataset.output = String(output.number);
  for (const kind of ["name", "address", "route"]) {
    const cell = document.createElement("td");
    cell.className = kind;
    cell.setAttribute("role", "cell");
    row.appendChild(cell);
  }
  const takeCell = document.createElement("td");
  takeCell.className = "take-column";
  takeCell.setAttribute("role", "cell");
  const button = document.createElement("button");
  button.type = "button";
  button.textContent = "Take";
  button.setAttribute("aria-label", "Take a route onto " + output.name);
  button.addEventListener("click", () => openTake(output.number));
  takeCell.appendChild(button);
  row.appendChild(takeCell);
  fillRow(row, output);
  return row;
}

function showState(state) {
  page.state = state;
  document.title = state.system + ": routing table";
  byId("system-name").textContent = state.system;
  byId("version").textContent = state.version ? "Main CPU " + state.version : "";
  showLine(state.line);
  const body = byId("route-rows");
  const rows = document.createDocumentFragment();
  page.rows.clear();
  for (const output of state.outputs) {
    const row = makeRow(output);
    page.rows.set(output.number, row);
    rows.appendChild(row);
  }
  body.replaceChildren(rows);
  showTakeControls();
  applyFilter();
}

function markChanged(row) {
  row.classList.add("changed");
  clearTimeout(row.changedTimer);
  row.changedTimer = setTimeout(() => row.classList.remove("changed"), ChangedMarkMs);
}

function showRoute(output) {
  const row = page.rows.get(output.number);
  if (!row || !page.state) {
    return;
  }
  page.state.outputs[output.number - 1] = output;
  fillRow(row, output);
  markChanged(row);
  applyFilter();
}

function applyFilter() {
  const text = byId("filter").value.trim().toLowerCase();
  let shown = 0;
  for (const row of page.rows.values()) {
    const visible = text === "" || row.dataset.search.includes(text);
    row.hidden = !visible;
    shown += visible ? 1 : 0;
  }
  byId("shown-count").textContent = shown + " of " + page.rows.size + " outputs";
}

function showTakeControls() {
  const signedIn = page.session.operator !== null;
  for (const element of document.querySelectorAll(".take-column")) {
    element.hidden = !signedIn;
  }
  byId("operator").hidden = !page.session.takingEnabled;
  byId("sign-in").hidden = signedIn;
  byId("signed-in").hidden = !signedIn;
  byId("operator-name").textContent = signedIn ? page.session.operator : "";
}

async function api(method, path, body) {
  const headers = { "Content-Type": "application/json" };
  if (page.session.token) {
    headers["X-Vorn6-Token"] = page.session.token;
  }
  const response = await fetch(path, {
    method,
    headers,
    body: body === undefined ? undefined : JSON.stringify(body),
    credentials: "same-origin",
  });
  let document = {};
  try {
    document = await response.json();
  } catch (error) {
    document = { error: "no answer from the server" };
  }
  return { ok: response.ok, status: response.status, document };
}

async function loadSession() {
  const answer = await api("GET", "/api/v1/session");
  if (answer.ok) {
    page.session = {
      takingEnabled: answer.document.takingEnabled === true,
      operator: answer.document.operator || null,
      token: answer.document.token || null,
    };
  }
  showTakeControls();
}

async function signIn(event) {
  event.preventDefault();
  const message = byId("operator-message");
  message.textContent = "";
  const password = byId("sign-in-password");
  const answer = await api("POST", "/api/v1/session", { name: byId("sign-in-name").value, password: password.value });
  password.value = "";
  if (!answer.ok) {
    message.textContent = answer.document.error || "sign-in refused";
    return;
  }
  page.session.operator = answer.document.operator;
  page.session.token = answer.document.token;
  showTakeControls();
  byId("sign-out").focus();
}

async function signOut() {
  await api("DELETE", "/api/v1/session");
  page.session.operator = null;
  page.session.token = null;
  showTakeControls();
  byId("sign-in-name").focus();
}

function openTake(outputNumber) {
  const output = page.state.outputs[outputNumber - 1];
  page.takeRow = outputNumber;
  byId("take-output").textContent = output.name;
  byId("take-current").textContent = routeWords(output.route);
  byId("take-message").textContent = "";
  const select = byId("take-input");
  const options = [new Option("Unassigned", "0")];
  for (const input of page.state.inputs) {
    options.push(new Option(input.name + " (" + input.address + ")", String(input.number)));
  }
  select.replaceChildren(...options);
  if (output.route.kind === "input") {
    select.value = String(output.route.input);
  }
  byId("take-dialog").showModal();
  select.focus();
}

async function confirmTake(event) {
  event.preventDefault();
  const output = page.takeRow;
  const input = Number(byId("take-input").value);
  const answer = await api("POST", "/api/v1/take", { output, input });
  if (!answer.ok) {
    byId("take-message").textContent = answer.document.error || "take refused";
    if (answer.status === 401) {
      page.session.operator = null;
      page.session.token = null;
      showTakeControls();
    }
    return;
  }
  byId("take-dialog").close();
  const row = page.rows.get(output);
  if (row) {
    row.querySelector("button").focus();
  }
}

function applyEvent(event) {
  if (event.event === "route") {
    showRoute(event.output);
  } else if (event.event === "line") {
    showLine(event.line);
    if (page.state) {
      page.state.line = event.line;
    }
  } else if (event.event === "table") {
    showState(event.state);
  }
}

function connectEvents() {
  const scheme = location.protocol === "https:" ? "wss:" : "ws:";
  const socket = new WebSocket(scheme + "//" + location.host + "/api/v1/events");
  socket.addEventListener("open", () => loadState());
  socket.addEventListener("message", (message) => {
    const event = JSON.parse(message.data);
    if (page.eventsDuringLoad) {
      page.eventsDuringLoad.push(event);
    } else {
      applyEvent(event);
    }
  });
  socket.addEventListener("close", () => {
    showLine({ state: "connecting", text: "no connection to the server" });
    setTimeout(connectEvents, ReconnectMs);
  });
}

// The state document and the events come on two connections, so an event may arrive before
// the document that was made before it: the events that arrive while the document is on
// its way are applied again after it. Each event says what holds from then on, so the
// page ends at the server's latest state.
async function loadState() {
  page.eventsDuringLoad = [];
  try {
    const answer = await api("GET", "/api/v1/state");
    if (answer.ok) {
      showState(answer.document);
    }
  } finally {
    const events = page.eventsDuringLoad;
    page.eventsDuringLoad = null;
    events.forEach(applyEvent);
  }
}

function start() {
  byId("filter").addEventListener("input", applyFilter);
  byId("sign-in").addEventListener("submit", signIn);
  byId("sign-out").addEventListener("click", signOut);
  byId("take-form").addEventListener("submit", confirmTake);
  byId("take-cancel").addEventListener("click", () => byId("take-dialog").close());
  loadSession();
  connectEvents();
}

start();

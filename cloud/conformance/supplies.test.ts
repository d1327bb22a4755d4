// The store's stock changes through the gateway: supply_update_stock changes an item's stock and
// records its movement together, never below 0, once per movement id, without losing overlapping
// changes.
import { randomUUID } from "node:crypto";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  startWithTwoFarmers,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
let farm = "";
let farm2 = "";
let hisFarm = "";

beforeAll(async () => {
  const started = await startWithTwoFarmers();
  if (!started) return;
  ({ cloud, ana, beto } = started);
  farm = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "La Esperanza" }),
  );
  farm2 = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "El Paraíso" }),
  );
  hisFarm = await must(
    beto.client.rpc("create_hacienda_with_check", { p_nombre: "Suya" }),
  );
}, 120_000);
afterAll(async () => cloud?.stop());

async function newItem(
  user: FarmUser,
  hacienda: string,
  quantity: number,
): Promise<string> {
  const id = randomUUID();
  await must(
    user.client
      .from("supplies")
      .insert({
        id,
        hacienda_id: hacienda,
        name: `Insumo ${id.slice(0, 4)}`,
        quantity,
      }),
  );
  return id;
}

const stock = (
  user: FarmUser,
  id: string,
  movementId: string,
  quantity: number,
  type: string,
  hacienda = farm,
) =>
  user.client.rpc("supply_update_stock", {
    p_movement_id: movementId,
    p_supply_id: id,
    p_hacienda_id: hacienda,
    p_quantity: quantity,
    p_type: type,
    p_reason: "Consumo rápido",
  });

async function stateOf(id: string) {
  const [item] = await must(
    ana.client.from("supplies").select("quantity").eq("id", id),
  );
  const movements = await must(
    ana.client
      .from("supply_movements")
      .select("type, quantity, reason, hacienda_id, date")
      .eq("supply_id", id),
  );
  return {
    quantity: Number((item as { quantity: number }).quantity),
    movements,
  };
}

describe.skipIf(!cloudBinary())("supply_update_stock", () => {
  it("takes the last unit out with its movement, then refuses the next and writes nothing", async () => {
    const id = await newItem(ana, farm, 1);
    await must(stock(ana, id, randomUUID(), 1, "OUT"));
    const after = await stateOf(id);
    expect(after.quantity).toBe(0);
    expect(after.movements).toEqual([
      {
        type: "OUT",
        quantity: 1,
        reason: "Consumo rápido",
        hacienda_id: farm,
        date: expect.any(String),
      },
    ]);
    expect(after.movements[0].date).toMatch(
      /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/,
    );

    const { error } = await stock(ana, id, randomUUID(), 1, "OUT");
    expect(error?.message).toBe("Stock insuficiente");
    expect(await stateOf(id)).toEqual(after);
  });

  it('subtracts for any type other than "IN"', async () => {
    const id = await newItem(ana, farm, 5);
    await must(stock(ana, id, randomUUID(), 2, "SALIDA"));
    await must(stock(ana, id, randomUUID(), 4, "IN"));
    const after = await stateOf(id);
    expect(after.quantity).toBe(7);
    expect(after.movements.map((m) => m.type).sort()).toEqual(["IN", "SALIDA"]);
  });

  it("answers an unknown id, another farm of the caller and another account alike", async () => {
    const mine = await newItem(ana, farm2, 3);
    const his = await newItem(beto, hisFarm, 3);
    for (const [id, hacienda] of [
      [randomUUID(), farm],
      [mine, farm],
      [his, farm],
      [his, hisFarm],
    ]) {
      const { error } = await stock(ana, id, randomUUID(), 1, "OUT", hacienda);
      expect(error?.message, `${id} in ${hacienda}`).toBe(
        "Insumo no encontrado",
      );
    }
    expect((await stateOf(mine)).quantity).toBe(3);
    expect(
      await must(beto.client.from("supplies").select("quantity").eq("id", his)),
    ).toEqual([{ quantity: 3 }]);
    expect(
      await must(
        ana.client
          .from("supply_movements")
          .select("id")
          .in("supply_id", [mine, his]),
      ),
    ).toEqual([]);
  });

  it("counts a movement id once, whether retried after or sent twice at once", async () => {
    const id = await newItem(ana, farm, 0);
    const retried = randomUUID();
    await must(stock(ana, id, retried, 1, "IN"));
    await must(stock(ana, id, retried, 1, "IN"));
    const twin = randomUUID();
    const replies = await Promise.all([
      stock(ana, id, twin, 1, "IN"),
      stock(ana, id, twin, 1, "IN"),
    ]);
    expect(replies.map((r) => r.error)).toEqual([null, null]);
    const after = await stateOf(id);
    expect(after.quantity).toBe(2);
    expect(after.movements).toHaveLength(2);
  });

  it("loses none of 20 overlapping changes", async () => {
    const id = await newItem(ana, farm, 0);
    const replies = await Promise.all(
      Array.from({ length: 20 }, () => stock(ana, id, randomUUID(), 1, "IN")),
    );
    expect(replies.filter((r) => r.error)).toEqual([]);
    const after = await stateOf(id);
    expect(after.quantity).toBe(20);
    expect(after.movements).toHaveLength(20);
  });

  it("refuses a quantity that is no number", async () => {
    const id = await newItem(ana, farm, 2);
    const { error } = await stock(
      ana,
      id,
      randomUUID(),
      null as unknown as number,
      "OUT",
    );
    expect(error).not.toBeNull();
    expect((await stateOf(id)).quantity).toBe(2);
  });
});

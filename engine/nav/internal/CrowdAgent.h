#pragma once
// One agent of the engine's crowd: where it is, how it moves, the corridor of polygons it follows
// and what it last saw around it. Field names follow Detour's own agent, so that the set-up code
// shared with the bare-crowd benchmark reads both.
#include <DetourCrowd.h>
#include <DetourLocalBoundary.h>
#include <DetourPathCorridor.h>

namespace engine {

struct CrowdAgent {
    static constexpr int kMaxNeighbours = 6;
    static constexpr int kMaxCorners = 4;

    bool active = false;
    unsigned char state = DT_CROWDAGENT_STATE_INVALID;
    bool partial = false;  // the corridor does not reach the target
    dtPathCorridor corridor;
    bool corridorBehind = false;  // its position trails npos inside its first polygon
    dtLocalBoundary boundary;
    float topologyOptTime = 0.0f;

    int neis[kMaxNeighbours] = {};  // crowd indices, nearest first
    int nneis = 0;
    float neighbourWait = 0.0f;  // game time until it looks for its nearest again

    float desiredSpeed = 0.0f;
    float npos[3] = {};
    float disp[3] = {};
    float dvel[3] = {};  // desired: toward the next corner, pushed off the neighbours
    float nvel[3] = {};  // after avoidance
    float vel[3] = {};   // actual, limited by the acceleration
    float avoidanceTurn[3] = {};   // what the last avoidance sampling added to the desired velocity
    float avoidanceWait = 0.0f;    // game time until it samples again
    dtCrowdAgentParams params{};

    float cornerVerts[kMaxCorners * 3] = {};
    unsigned char cornerFlags[kMaxCorners] = {};
    dtPolyRef cornerPolys[kMaxCorners] = {};
    int ncorners = 0;

    unsigned char targetState = DT_CROWDAGENT_TARGET_NONE;
    dtPolyRef targetRef = 0;
    float targetPos[3] = {};  // the target, or the velocity asked for
    unsigned int targetPathqRef = 0;
    bool targetReplan = false;
    float targetReplanTime = 0.0f;

    // What the corners were found from: they are found again when the corridor changes, the agent
    // has walked a little way, or it nears the first corner.
    bool cornersDirty = true;
    float cornersFrom[3] = {};
    float cornersTarget[3] = {};
    dtPolyRef cornersFirstPoly = 0;
    dtPolyRef cornersLastPoly = 0;
    int cornersPathCount = 0;
};

}  // namespace engine
